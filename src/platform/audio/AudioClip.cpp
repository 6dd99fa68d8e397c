/*
 * Builds clips from files or from samples and keeps a shared table of them by name. With the audio
 * system open, a clip gets a decoded mixer chunk and its length comes from that chunk; otherwise
 * only a length is worked out. Whether a device is open is decided at load time, so a clip loaded
 * while it is closed has no chunk afterwards either. Scene fields are resolved through the same
 * table, so clips have to be registered before a field naming them is read.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

namespace {
// Created on first use, so it does not depend on the order in which static objects are set up. Its
// entries share ownership of the clips.
std::map<std::string, std::shared_ptr<AudioClip>>& Registry() {
  static std::map<std::string, std::shared_ptr<AudioClip>> r;
  return r;
}

// The mixer converts chunks to the device's format, so the device's figures apply and not the
// file's. At 44100 Hz, stereo, 16 bits, 176400 bytes / (44100 * 2 * 2) is 1 second.
float ChunkSeconds(const Mix_Chunk* c) {
  int freq = 0, chans = 0;
  Uint16 fmt = 0;
  if (!c || !Mix_QuerySpec(&freq, &fmt, &chans) || freq <= 0 || chans <= 0) return 0;
  const int bytes = SDL_AUDIO_BITSIZE(fmt) / 8;
  return static_cast<float>(c->alen) / static_cast<float>(freq * chans * std::max(1, bytes));
}

// Length from the file alone (no device): WAV headers through SDL.
float WavSeconds(SDL_RWops* rw) {
  SDL_AudioSpec wav;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // The 1 makes SDL close `rw` on success and on failure, so the caller must not close it. A file
  // that is not a WAV returns -1.
  if (!SDL_LoadWAV_RW(rw, 1, &wav, &buf, &len)) return -1;
  SDL_FreeWAV(buf);
  const int bytes = SDL_AUDIO_BITSIZE(wav.format) / 8;
  if (wav.freq <= 0 || wav.channels == 0 || bytes <= 0) return -1;
  return static_cast<float>(len) / static_cast<float>(wav.freq * wav.channels * bytes);
}

// Puts a 44-byte PCM header before the samples so the mixer can load them like a file. One second
// at 22050 Hz has 44100 data bytes, a RIFF size of 44136 (all but the first 8 bytes) and 44100
// bytes per second.
std::vector<uint8_t> MakeWav(const std::vector<int16_t>& mono, int rate) {
  const uint32_t data = static_cast<uint32_t>(mono.size() * 2);
  std::vector<uint8_t> w(44 + data);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&w[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&w[at], &v, 2); };
  std::memcpy(&w[0], "RIFF", 4);
  put32(4, 36 + data);
  std::memcpy(&w[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, static_cast<uint32_t>(rate));
  put32(28, static_cast<uint32_t>(rate * 2));
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&w[36], "data", 4);
  put32(40, data);
  // With no samples the vector ends at byte 44, and indexing it there would be out of range.
  if (data) std::memcpy(&w[44], mono.data(), data);
  return w;
}
}  // namespace

AudioClip::~AudioClip() {
  // Safe with the device closed: the mixer then only frees the memory.
  if (chunk_) Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path) {
  std::shared_ptr<AudioClip> c(new AudioClip());
  // The name drops folder and extension: "sounds/hit.wav" becomes "hit".
  c->name_ = std::filesystem::path(path).stem().string();
  if (AudioSystem::isOpen()) {
    c->chunk_ = Mix_LoadWAV(path.c_str());
    if (!c->chunk_) {
      Log::Error("cannot load sound " + path + ": " + Mix_GetError());
      return nullptr;
    }
    c->length_ = ChunkSeconds(c->chunk_);
    return c;
  }
  // Missing files fail without a device too, so a wrong path shows up in silent runs as well.
  if (!std::filesystem::exists(path)) {
    Log::Error("cannot load sound " + path);
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  const float secs = rw ? WavSeconds(rw) : -1;
  // Without a device an ogg's length is unknown: a second is as good a guess as any.
  c->length_ = secs >= 0 ? secs : 1.0f;
  return c;
}

// A failed load still returns a clip, with no chunk and the length computed from the sample count.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, const std::vector<int16_t>& mono, int rate) {
  std::shared_ptr<AudioClip> c(new AudioClip());
  c->name_ = std::move(name);
  c->length_ = rate > 0 ? static_cast<float>(mono.size()) / static_cast<float>(rate) : 0.0f;
  if (AudioSystem::isOpen()) {
    c->ownedSamples_ = MakeWav(mono, rate);
    c->chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(c->ownedSamples_.data(), static_cast<int>(c->ownedSamples_.size())), 1);
    // Loading has made the chunk's own converted copy and closed the stream, so the WAV bytes are
    // no longer needed.
    c->ownedSamples_.clear();
    if (c->chunk_) c->length_ = ChunkSeconds(c->chunk_);
  }
  return c;
}

std::vector<std::shared_ptr<AudioClip>> AudioClip::LoadFolder(const std::string& dir) {
  std::vector<std::shared_ptr<AudioClip>> out;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // With an error code passed in, a folder that cannot be opened yields no entries instead of
  // throwing; the error is logged after the loop.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (ext == ".wav" || ext == ".ogg") files.push_back(e.path());
  }
  if (ec) Log::Error("cannot read sound folder " + dir + ": " + ec.message());
  // Directory order is unspecified, and sorting makes the outcome repeatable when names collide:
  // for hit.ogg and hit.wav both clips are returned, but Find gives the WAV, registered last.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    if (auto c = LoadFile(f.string())) {
      Register(c);
      out.push_back(c);
    }
  }
  return out;
}

std::shared_ptr<AudioClip> AudioClip::Find(const std::string& name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : it->second;
}

// A clip with the same name replaces the earlier one; holders of the old clip keep it alive.
void AudioClip::Register(const std::shared_ptr<AudioClip>& clip) {
  if (clip) Registry()[clip->name()] = clip;
}

void AudioClip::UnregisterAll() { Registry().clear(); }

// Null clears the field and a value that is not a string is refused. An unknown name leaves the
// field null and still counts as read, with a warning.
bool FieldCodec<std::shared_ptr<AudioClip>>::Read(std::shared_ptr<AudioClip>& out, const json& j, RefContext*,
                                                  GameObject*) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (!j.is_string()) return false;
  out = AudioClip::Find(j.get<std::string>());
  if (!out) Log::Warning("unknown sound clip " + j.get<std::string>());
  return true;
}

}  // namespace fr
