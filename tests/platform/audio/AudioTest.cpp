#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace fr;

namespace {
std::vector<int16_t> Tone(float seconds, int rate = 22050) {
  std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate));
  return s;
}

void WriteWav(const std::filesystem::path& p, const std::vector<int16_t>& mono, int rate) {
  std::ofstream o(p, std::ios::binary);
  auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<uint32_t>(mono.size() * 2);
  o.write("RIFF", 4);
  u32(36 + bytes);
  o.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * 2));
  u16(2);
  u16(16);
  o.write("data", 4);
  u32(bytes);
  o.write(reinterpret_cast<const char*>(mono.data()), bytes);
}

// Runs with whatever device the environment gives (the tests set SDL's dummy driver, which
// mixes for real; without one it is the silent backend). The answers must not depend on it.
class Audio : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    AudioSystem::Init();
    dir_ = std::filesystem::temp_directory_path() / ("fr_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    World::Reset();
    AudioClip::UnregisterAll();
    AudioSystem::SetListenerVolume(1);
    AudioSystem::Shutdown();
    std::filesystem::remove_all(dir_);
  }
  static void Seconds(float s) {
    for (float t = 0; t < s - 1e-4f; t += 0.02f) World::Get().Step(0.02f);
  }
  AudioSource* Source() {
    GameObject* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    return s;
  }
  std::filesystem::path dir_;
};
}  // namespace

TEST_F(Audio, FolderClipsAreFoundByNameWithTheirLength) {
  WriteWav(dir_ / "reachcoin.wav", Tone(0.5f), 22050);
  WriteWav(dir_ / "Crash.wav", Tone(1.0f, 11025), 11025);
  std::ofstream(dir_ / "notes.txt") << "not a sound";
  const auto clips = AudioClip::LoadFolder(dir_.string());
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->name(), "Crash");  // sorted by name
  ASSERT_TRUE(AudioClip::Find("reachcoin"));
  EXPECT_NEAR(AudioClip::Find("reachcoin")->length(), 0.5f, 0.01f);
  EXPECT_NEAR(AudioClip::Find("Crash")->length(), 1.0f, 0.01f);
  EXPECT_EQ(AudioClip::Find("gaizhang"), nullptr);
}

TEST_F(Audio, PlayingFollowsTheGameClock) {
  auto* s = Source();
  s->clip = AudioClip::FromSamples("beep", Tone(0.5f), 22050);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  Seconds(0.3f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.3f, 0.03f);
  Seconds(0.3f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->mixerChannel(), -1);  // the channel went back
}

TEST_F(Audio, LoopsPlayUntilStoppedAndPauseHoldsThePlace) {
  auto* s = Source();
  s->clip = AudioClip::FromSamples("engine", Tone(0.2f), 22050);
  s->loop = true;
  s->Play();
  Seconds(1.0f);
  EXPECT_TRUE(s->isPlaying());
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  const float at = s->time();
  Seconds(0.5f);
  EXPECT_NEAR(s->time(), at, 1e-4f);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->isPaused());
}

TEST_F(Audio, NoClipPlaysNothingAndPlayOnAwakeStartsTheClip) {
  auto* s = Source();
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  GameObject* go = GameObject::Create("Music");
  go->SetActive(false);
  auto* m = go->AddComponent<AudioSource>();
  m->clip = AudioClip::FromSamples("bgm", Tone(0.3f), 22050);
  m->loop = true;
  go->SetActive(true);
  EXPECT_TRUE(m->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(m->isPlaying());
}

TEST_F(Audio, ManySourcesPlayAtOnceBeyondTheMixerChannels) {
  auto clip = AudioClip::FromSamples("touch01", Tone(1.0f), 22050);
  std::vector<AudioSource*> all;
  for (int i = 0; i < AudioSystem::kMixerChannels + 4; ++i) {
    all.push_back(Source());
    all.back()->clip = clip;
    all.back()->Play();
  }
  for (auto* s : all) EXPECT_TRUE(s->isPlaying());
  if (AudioSystem::isOpen()) {
    EXPECT_GE(all[0]->mixerChannel(), 0);
    EXPECT_EQ(all.back()->mixerChannel(), -1);  // heard by nobody, still playing for the game
  }
}

TEST_F(Audio, ListenerVolumeIsClamped) {
  AudioSystem::SetListenerVolume(3);
  EXPECT_EQ(AudioSystem::listenerVolume(), 1.0f);
  AudioSystem::SetListenerVolume(-1);
  EXPECT_EQ(AudioSystem::listenerVolume(), 0.0f);
}

TEST_F(Audio, SceneFilesNameClips) {
  AudioClip::Register(AudioClip::FromSamples("driving", Tone(0.1f), 22050));
  auto* s = Source();
  const ClassInfo* info = s->classInfo();
  EXPECT_TRUE(info->FindField("clip")->read(*s, json("driving"), nullptr));
  ASSERT_TRUE(s->clip);
  EXPECT_EQ(s->clip->name(), "driving");
  EXPECT_FALSE(info->FindField("clip")->read(*s, json(5), nullptr));
}
