// The 20 sound channels: clips by name from a folder, refusals (sound off, all busy, unknown
// names), loops that hold their channel, volumes, and the music source.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/PlayerPersistentData.h"
#include "flow/SoundManager.h"
#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/World.h"
#include "support/TaxiTestWorld.h"
#include "support/TempDir.h"

using namespace fr;
using namespace fr::test;

namespace {

// A mono 16-bit WAV of `seconds` of silence.
std::string Wav(float seconds) {
  const uint32_t rate = 8000, n = static_cast<uint32_t>(seconds * rate), bytes = n * 2;
  std::string w;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
  w += "RIFF";
  u32(36 + bytes);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(bytes);
  w.append(bytes, '\0');
  return w;
}

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    World::Reset();
    oldRoots_ = Resources::Roots();
    dir_.Write("SoundRes/Crash.wav", Wav(0.5f));
    dir_.Write("SoundRes/corner1.wav", Wav(0.4f));
    dir_.Write("SoundRes/reachcoin.wav", Wav(0.3f));
    Resources::SetRoots({dir_.path()});
    SetUpGame(prefs_);  // the profile's store in a folder of its own
    SoundManager::Get().UnloadAllSounds();
  }
  void TearDown() override {
    SoundManager& sm = SoundManager::Get();
    sm.UnloadAllSounds();
    sm.SetEnabled(true);
    World::Reset();
    Resources::SetRoots(oldRoots_);
    TearDownGame();
    Log::SetStderr(true);
  }
  static void Load(float audio, float music) {
    PlayerPersistentData::Instance().SetAudio(audio);
    PlayerPersistentData::Instance().SetMusic(music);
    SoundManager::Get().LoadSounds("SoundRes");
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Step(0.02f);
  }
  TempDir dir_, prefs_;
  std::vector<std::string> oldRoots_;
};

}  // namespace

TEST_F(SoundManagerTest, TheSettingFromTheProfileDecidesWhetherAnythingPlays) {
  struct Case {
    float audio, music;
    bool plays;
  };
  for (const Case c : {Case{0, 0, false}, Case{0.5f, 0, true}, Case{0, 0.5f, true}, Case{0.5f, 0.5f, true}}) {
    SoundManager::Get().UnloadAllSounds();
    Load(c.audio, c.music);
    const int ch = SoundManager::Get().PlayClip("Crash", false, 1.0f);
    EXPECT_EQ(ch >= 0, c.plays) << c.audio << " " << c.music;
    EXPECT_EQ(SoundManager::Get().enabled(), c.plays);
    SoundManager::Get().StopAllSounds();
  }
}

TEST_F(SoundManagerTest, TwentyChannelsTakeTheFirstIdleOneAndRefuseTheTwentyFirst) {
  Load(0.5f, 0.5f);
  SoundManager& sm = SoundManager::Get();
  EXPECT_EQ(sm.clipCount(), 3u);
  for (int i = 0; i < SoundManager::MAX_SOURCE; ++i) ASSERT_EQ(sm.PlayClip("Crash", false, 1.0f), i);
  EXPECT_EQ(sm.PlayClip("reachcoin", false, 1.0f), -1);
  EXPECT_EQ(sm.PlayClip("no_such_clip", false, 1.0f), -1);
  sm.StopChannel(7);
  EXPECT_EQ(sm.PlayClip("reachcoin", false, 1.0f), 7);
  // Short clips end by the game clock and free their channels.
  Frames(30);
  EXPECT_EQ(sm.PlayClip("reachcoin", false, 1.0f), 0);
}

TEST_F(SoundManagerTest, ALoopKeepsItsChannelUntilItsClipIsStopped) {
  Load(0.5f, 0.5f);
  SoundManager& sm = SoundManager::Get();
  const int loop = sm.PlayClip("corner1", true, 1.0f);
  const int once = sm.PlayClip("Crash", false, 1.0f);
  ASSERT_EQ(loop, 0);
  ASSERT_EQ(once, 1);
  EXPECT_TRUE(sm.Channel(loop)->loop);
  EXPECT_EQ(sm.Channel(loop)->priority, 126);
  Frames(100);  // 2 s: well past both clips' length
  EXPECT_TRUE(sm.Channel(loop)->isPlaying());
  EXPECT_FALSE(sm.Channel(once)->isPlaying());
  sm.StopClip("never_loaded");  // nothing happens
  EXPECT_TRUE(sm.Channel(loop)->isPlaying());
  sm.StopClip("corner1");
  EXPECT_FALSE(sm.Channel(loop)->isPlaying());
  EXPECT_EQ(sm.Channel(loop)->clip, nullptr);
}

TEST_F(SoundManagerTest, VolumesOfTheChannels) {
  Load(0.5f, 0.5f);
  SoundManager& sm = SoundManager::Get();
  const int a = sm.PlayClip("Crash", false, 1.0f);  // the channel settles at the default 0.5
  const int b = sm.PlayClip("reachcoin", 0.8f, false);
  EXPECT_FLOAT_EQ(sm.Channel(a)->volume, 0.5f);
  EXPECT_FLOAT_EQ(sm.Channel(b)->volume, 0.8f);
  sm.SetVolume("reachcoin", 0.3f);
  EXPECT_FLOAT_EQ(sm.Channel(b)->volume, 0.3f);
  EXPECT_FLOAT_EQ(sm.Channel(a)->volume, 0.5f);
  sm.SetVolume(42, 1.0f);  // a warning, nothing else
  sm.ChangeValue(0.1f);
  for (int i = 0; i < SoundManager::MAX_SOURCE; ++i) EXPECT_FLOAT_EQ(sm.Channel(i)->volume, 0.1f);
}

TEST_F(SoundManagerTest, TheProfilesVolumesScaleEveryChannelAndTheMusic) {
  Load(0.25f, 1.0f);  // effects at half the tuned mix, music at twice it
  SoundManager& sm = SoundManager::Get();
  const int a = sm.PlayClip("Crash", false, 1.0f);
  const int b = sm.PlayClip("reachcoin", 0.8f, false);
  EXPECT_FLOAT_EQ(sm.Channel(a)->volume, 0.25f);
  EXPECT_FLOAT_EQ(sm.Channel(b)->volume, 0.4f);
  auto* music = GameObject::Create("Main Camera")->AddComponent<AudioSource>();
  music->clip = sm.GetClip("corner1");
  music->loop = true;
  music->volume = 0.4f;
  sm.LoadBgAudio(music);
  EXPECT_FLOAT_EQ(music->volume, 0.8f);
  sm.LoadBgAudio(music);  // handed in again: not scaled twice
  EXPECT_FLOAT_EQ(music->volume, 0.8f);
  // Changed while they play: heard at once, capped at full volume.
  sm.SetVolumes(1.0f, 0.5f);
  EXPECT_FLOAT_EQ(sm.Channel(a)->volume, 1.0f);
  EXPECT_FLOAT_EQ(sm.Channel(b)->volume, 1.0f);
  EXPECT_FLOAT_EQ(music->volume, 0.4f);
  sm.SetVolumes(0.0f, 0.0f);  // both at nothing: the sound is off
  EXPECT_FALSE(sm.enabled());
  EXPECT_TRUE(music->isPaused());
  sm.SetVolumes(std::nanf(""), 0.0f);  // a damaged setting counts as the tuned mix
  EXPECT_FLOAT_EQ(sm.effectVolume(), 0.5f);
  EXPECT_TRUE(sm.enabled());
}

TEST_F(SoundManagerTest, SwitchingOffStopsEverythingAndPausesTheMusic) {
  Load(0.5f, 0.5f);
  SoundManager& sm = SoundManager::Get();
  GameObject* cam = GameObject::Create("Main Camera");
  auto* music = cam->AddComponent<AudioSource>();
  music->clip = sm.GetClip("corner1");
  music->loop = true;
  sm.LoadBgAudio(music);
  EXPECT_TRUE(music->isPlaying());
  sm.PlayClip("corner1", true, 1.0f);
  sm.SwitchSound(false);
  EXPECT_FLOAT_EQ(PlayerPersistentData::Instance().Audio(), 0.0f);
  EXPECT_FLOAT_EQ(PlayerPersistentData::Instance().Music(), 0.0f);
  EXPECT_TRUE(music->isPaused());
  EXPECT_FALSE(sm.Channel(0)->isPlaying());
  EXPECT_EQ(sm.PlayClip("Crash", false, 1.0f), -1);
  sm.SwitchSound(true);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(PlayerPersistentData::Instance().Music(), 0.5f);
  // The music's scene goes: the manager forgets the source rather than touch it.
  Destroy(cam);
  Frames(1);
  sm.RefreshBgAudio();
  // A world reset takes the kept channel object too; the channels come back on next use.
  World::Reset();
  EXPECT_EQ(sm.PlayClip("Crash", false, 1.0f), 0);
  EXPECT_NE(GameObject::Find("SoundManager"), nullptr);
}
