#pragma once
// The base fixture of the world tests: an empty world and the game's statics at their start
// values around every test, the log kept off the console (tests that read it add a sink).
#include <gtest/gtest.h>

#include "core/GlobalStaticData.h"
#include "platform/Log.h"
#include "platform/scene/World.h"

namespace fr::test {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    World::Reset();
    GlobalStaticData::ResetStatics();
  }
  void TearDown() override {
    World::Reset();
    GlobalStaticData::ResetStatics();
    Log::SetStderr(true);
  }
  // Runs the world for `seconds` of 0.02 s frames.
  static void Run(float seconds) {
    const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < frames; ++i) World::Get().Step(0.02f);
  }
};

}  // namespace fr::test
