#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDefaultSprites.h"
#include "platform/ui/UIGalleryKit.h"

using namespace fr;

namespace {
// The toolkit drawn by real GL (SDL's offscreen driver): batched quads land where the layout
// put them, in their colours, clipped by masks. Skips without a context.
class UIDrawGpu : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    WindowConfig c;
    c.mode = RenderMode::Offscreen;
    c.width = 108;
    c.height = 192;  // a tenth of the reference: one pixel is ten units
    if (!Renderer::Init(c) || !Renderer::hasGpu()) {
      Renderer::Shutdown();
      GTEST_SKIP() << "no OpenGL context here";
    }
  }
  void TearDown() override {
    World::Reset();
    Renderer::Shutdown();
  }
  // RGBA at a pixel counted from the bottom-left, as touches are.
  static std::array<int, 4> At(const std::vector<uint8_t>& px, int w, int h, int x, int y) {
    const uint8_t* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};
}  // namespace

TEST_F(UIDrawGpu, ImagesLandWhereLaidOutAndMasksClip) {
  UIDefaultSprites::Register();
  GameObject* root = GameObject::Create("Canvas");
  root->AddComponent<Canvas>();
  using K = UIGalleryKit;
  K::Img(K::Stretch(root->transform(), "Back"), "Builtin/white", {0, 0, 1, 1});
  // A red square in the lower-left quarter, a green one under a mask that keeps its left half.
  K::Img(K::Rect(root->transform(), "Red", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 300}), "Builtin/white", {1, 0, 0, 1});
  RectTransform* window = K::Rect(root->transform(), "Window", {0, 0}, {0, 0}, {0, 0}, {500, 1000}, {200, 400});
  window->gameObject()->AddComponent<Mask>();
  K::Img(K::Rect(window->transform(), "Green", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400}), "Builtin/white", {0, 1, 0, 1});
  Renderer::Render(false);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(Renderer::ReadPixels(px, w, h));
  ASSERT_EQ(w, 108);
  EXPECT_EQ(At(px, w, h, 25, 25)[0], 255);   // inside red (10..40 px)
  EXPECT_EQ(At(px, w, h, 25, 25)[1], 0);
  EXPECT_EQ(At(px, w, h, 5, 5)[0], 0);       // outside: the black back
  EXPECT_EQ(At(px, w, h, 60, 120)[1], 255);  // green inside the window (50..70 px)
  EXPECT_EQ(At(px, w, h, 80, 120)[1], 0);    // green beyond the mask: clipped
  EXPECT_LE(Renderer::stats().uiBatches, 2);
}
