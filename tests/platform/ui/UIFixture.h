#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/input/Input.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGalleryKit.h"
#include "platform/ui/UISystem.h"

namespace fr::testing {

// A clean world with a 540 x 960 screen (half the 1080 x 1920 reference, so one reference unit
// is half a pixel), frames of 0.02 s, and helpers to build UI trees and touch them.
class UIFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    Input::Reset();
    Screen::SetSize(540, 960);
    Canvas2D::Clear();
  }
  void TearDown() override {
    World::Reset();
    Input::Reset();
    Canvas2D::Clear();
  }

  static Canvas* MakeCanvas(const char* name = "Canvas") {
    GameObject* go = GameObject::Create(name);
    return go->AddComponent<Canvas>();
  }
  // A child rectangle: anchors min/max, pivot, anchored position and size delta.
  static RectTransform* MakeRect(Transform* parent, const char* name, Vector2 aMin, Vector2 aMax, Vector2 pivot,
                                 Vector2 pos, Vector2 size) {
    return UIGalleryKit::Rect(parent, name, aMin, aMax, pivot, pos, size);
  }
  static Image* MakeImage(Transform* parent, const char* name, Vector2 pos, Vector2 size) {
    RectTransform* rt = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    return rt->gameObject()->AddComponent<Image>();
  }

  static void Frames(int n = 1, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      World::Get().Step(dt);
    }
  }
  static void Touch(InputEvent::Kind kind, Vector2 pixels, int finger = 0) {
    Input::Inject({kind, finger, pixels});
    Frames(1);
  }
  static void Tap(Vector2 pixels, int finger = 0) {
    Touch(InputEvent::Kind::TouchBegan, pixels, finger);
    Touch(InputEvent::Kind::TouchEnded, pixels, finger);
  }
};

inline void ExpectRect(const Rect& r, float x, float y, float w, float h, float eps = 1e-3f) {
  EXPECT_NEAR(r.x, x, eps);
  EXPECT_NEAR(r.y, y, eps);
  EXPECT_NEAR(r.width, w, eps);
  EXPECT_NEAR(r.height, h, eps);
}

}  // namespace fr::testing
