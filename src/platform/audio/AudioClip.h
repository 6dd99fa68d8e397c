#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/ClassRegistry.h"

struct Mix_Chunk;

namespace fr {

// A sound loaded into memory (wav or ogg). Clips are found by name (the file name without its
// extension) once their folder has been loaded; without an audio device they keep their length
// only, so game logic behaves the same with or without sound.
class AudioClip {
 public:
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  static std::shared_ptr<AudioClip> LoadFile(const std::string& path);
  // Every .wav and .ogg directly in `dir`, sorted by name, each also registered by name.
  static std::vector<std::shared_ptr<AudioClip>> LoadFolder(const std::string& dir);
  // A clip registered by a folder load (or Register); null when unknown.
  static std::shared_ptr<AudioClip> Find(const std::string& name);
  static void Register(const std::shared_ptr<AudioClip>& clip);
  static void UnregisterAll();
  // A clip of 16-bit mono samples made in code.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, const std::vector<int16_t>& mono, int rate);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  Mix_Chunk* chunk() const { return chunk_; }

 private:
  AudioClip() = default;
  std::string name_;
  float length_ = 0;
  Mix_Chunk* chunk_ = nullptr;
  std::vector<uint8_t> ownedSamples_;  // for clips made in code
};

// Scene files name clips by their registered name.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
  static bool Read(std::shared_ptr<AudioClip>& out, const json& j, RefContext*, GameObject*);
  static json Write(const std::shared_ptr<AudioClip>& c, RefContext*) { return c ? json(c->name()) : json(); }
};

}  // namespace fr
