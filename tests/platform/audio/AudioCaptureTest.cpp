#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace fr;

// SDL's disk driver writes the real mix to a file: a played clip must show up in it.
TEST(AudioCapture, APlayedClipIsInTheMix) {
  World::Reset();
  AudioSystem::Shutdown();
  const auto out = std::filesystem::temp_directory_path() / ("fr_mix_" + std::to_string(::getpid()) + ".raw");
  std::filesystem::remove(out);
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  const bool open = AudioSystem::Init();
  if (!open) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    GTEST_SKIP() << "SDL has no disk audio driver here";
  }
  std::vector<int16_t> tone(22050 / 4);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(12000 * std::sin(i * 2 * 3.14159265 * 660 / 22050));
  GameObject* go = GameObject::Create("Speaker");
  auto* s = go->AddComponent<AudioSource>();
  s->clip = AudioClip::FromSamples("ping", tone, 22050);
  s->Play();
  ASSERT_GE(s->mixerChannel(), 0);
  SDL_Delay(400);
  AudioSystem::Shutdown();
  World::Reset();
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);

  std::ifstream in(out, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(out);
  ASSERT_GT(bytes.size(), 1000u);
  const auto* samples = reinterpret_cast<const int16_t*>(bytes.data());
  int loud = 0;
  for (size_t i = 0; i < bytes.size() / 2; ++i) loud += std::abs(samples[i]) > 2000;
  EXPECT_GT(loud, 1000);
}
