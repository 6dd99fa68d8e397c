/*
 * Tests build objects with Make, start tweens on them, then step the one shared world by hand with
 * Frames and check the result.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "support/ExpectVec.h"

namespace fr::testing {

using fr::test::ExpectVec;

// A clean world per test, frames of 0.02 s, and objects to tween.
class TweenFixture : public ::testing::Test {
 protected:
  void SetUp() override { World::Reset(); }
  // Resetting here too keeps a changed default ease from reaching tests outside this fixture.
  void TearDown() override { World::Reset(); }

  // Frames(25) steps 25 * 0.02 = 0.5 s; Frames(1, 0.3f) covers 0.3 s in a single step.
  static void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) World::Get().Step(dt);
  }
  static Transform* Make(const char* name = "Obj", const Vector3& position = Vector3::zero()) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    return go->transform();
  }
};

}  // namespace fr::testing
