#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "platform/render/Camera.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace fr;

namespace {
// Needs a real GL context (SDL's offscreen driver gives one headless); skips cleanly without.
class RenderGpu : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    World::Reset();
    WindowConfig c;
    c.mode = RenderMode::Offscreen;
    c.gles = GetParam();
    c.width = 96;
    c.height = 160;
    if (!Renderer::Init(c) || !Renderer::hasGpu() || Window::isGles() != c.gles) {
      Renderer::Shutdown();
      GTEST_SKIP() << "no OpenGL context here";
    }
  }
  void TearDown() override {
    World::Reset();
    Renderer::Shutdown();
  }

  static GameObject* Solid(const char* name, std::shared_ptr<Mesh> mesh, const Color& c, const Vector3& at,
                           bool isStatic) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    auto m = std::make_shared<Material>();
    m->color = c;
    m->unlit = true;  // exact colours to test against
    m->fog = false;
    r->SetMaterial(m);
    r->isStatic = isStatic;
    return go;
  }

  // A ground plane, a red box in front of the camera and the sky above.
  static void BuildScene() {
    GameObject* env = GameObject::Create("Environment");
    auto* e = env->AddComponent<RenderEnvironment>();
    e->skyTop = e->skyHorizon = Color(0.2f, 0.4f, 1.0f);
    e->fog = false;
    Solid("Ground", Mesh::Plane(200, 200), Color(0.1f, 0.8f, 0.1f), Vector3::zero(), true);
    Solid("Box", Mesh::Box(), Color(1, 0, 0), Vector3(0, 1, 6), false);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 1.5f, 0});
    cam->AddComponent<Camera>();
  }

  struct Rgb {
    int r, g, b;
  };
  static Rgb At(const std::vector<uint8_t>& px, int w, int x, int yFromTop) {
    const uint8_t* p = &px[(static_cast<size_t>(yFromTop) * w + x) * 4];
    return {p[0], p[1], p[2]};
  }
};
}  // namespace

TEST_P(RenderGpu, SkyAboveGroundBelowAndTheBoxInFront) {
  BuildScene();
  World::Get().Step(0.02f);
  Renderer::Render(false);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(Renderer::ReadPixels(px, w, h));
  ASSERT_EQ(w, 96);
  ASSERT_EQ(h, 160);
  const Rgb sky = At(px, w, w / 2, 5), ground = At(px, w, w / 2, h - 5), box = At(px, w, w / 2, h / 2);
  EXPECT_GT(sky.b, 200);
  EXPECT_LT(sky.g, 130);
  EXPECT_GT(ground.g, 170);
  EXPECT_LT(ground.r, 60);
  EXPECT_GT(box.r, 220);
  EXPECT_LT(box.g, 40);
  // Sky, ground (one static batch) and the box.
  EXPECT_EQ(Renderer::stats().drawCalls, 3);
}

// A static batch frees its arrays once on the GPU; a new context (the renderer brought up again
// under the same scene) must still draw it.
TEST_P(RenderGpu, StaticBatchDrawsFromItsGpuCopyAndAgainInANewContext) {
  BuildScene();
  World::Get().Step(0.02f);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int frame = 0; frame < 2; ++frame) Renderer::Render(false);
    const RenderFrame& f = Renderer::lastFrame();
    bool released = false;
    for (const DrawItem& d : f.opaque) released = released || d.mesh->released();
    EXPECT_TRUE(released);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(Renderer::ReadPixels(px, w, h));
    const Rgb ground = At(px, w, w / 2, h - 5);
    EXPECT_GT(ground.g, 170);
    EXPECT_LT(ground.r, 60);
    EXPECT_EQ(Renderer::stats().drawCalls, 3);
    if (round == 0) {
      Renderer::Shutdown();
      WindowConfig c;
      c.mode = RenderMode::Offscreen;
      c.gles = GetParam();
      c.width = 96;
      c.height = 160;
      ASSERT_TRUE(Renderer::Init(c));
    }
  }
}

TEST_P(RenderGpu, ScreenshotWritesAPngOfTheScene) {
  BuildScene();
  // One file per process: ctest runs the context variants side by side.
  const auto path = std::filesystem::temp_directory_path() /
                    ("fr_render_gpu_shot_" + std::to_string(::getpid()) + (GetParam() ? "_gles" : "_core") + ".png");
  std::filesystem::remove(path);
  ASSERT_TRUE(Screenshot::CaptureAt(path.string(), 0.5f));
  SDL_Surface* s = IMG_Load(path.string().c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 96);
  EXPECT_EQ(s->h, 160);
  SDL_FreeSurface(s);
  std::filesystem::remove(path);
}

TEST_P(RenderGpu, CanvasDrawsOverTheSceneAndRadialBlurKeepsTheImage) {
  BuildScene();
  World::Get().Step(0.02f);
  Canvas2D::SetCanvasSize(0, 0);
  Canvas2D::DrawRect({0, 0, 20, 20}, Color(1, 1, 1));  // bottom-left corner
  auto font = Font::LoadFile(std::string(FR_SOURCE_DIR) + "/assets/Resources/Fonts/DejaVuSans-Bold.ttf", 40);
  ASSERT_TRUE(font);
  Canvas2D::DrawRect({0, 100, 96, 60}, Color(0, 0, 0));
  Canvas2D::DrawText(*font, "HH", {0, 100, 96, 60}, Color(1, 1, 0), TextAnchor::MiddleCenter);
  Renderer::PlayRadialBlur(1.0f, 0.2f);
  Renderer::Render(false);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(Renderer::ReadPixels(px, w, h));
  const Rgb ui = At(px, w, 5, h - 5), sky = At(px, w, w / 2, 70);
  EXPECT_GT(ui.r, 240);
  EXPECT_GT(ui.g, 240);
  // The text's glyphs are yellow on the black band, with black between the letters' strokes.
  int yellow = 0, black = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb p = At(px, w, x, y);
      yellow += p.r > 200 && p.g > 200 && p.b < 60;
      black += p.r < 20 && p.g < 20 && p.b < 20;
    }
  }
  EXPECT_GT(yellow, 150);
  EXPECT_GT(black, 1000);
  // The blurred sky under the text band is still the sky.
  EXPECT_GT(sky.b, 200);
  Renderer::StopRadialBlur();
}

// Desktop OpenGL 3.3 core, and OpenGL ES 3.0 as on phones (the same shaders under the other
// version header).
INSTANTIATE_TEST_SUITE_P(Contexts, RenderGpu, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Gles" : "Core"; });
