/*
 * Builds small scenes and checks the draw lists, instance matrices and counters the renderer
 * derives from them. Each test places objects through the fixture's helpers, renders, then reads
 * the last frame and the stats of that same render. World, renderer, canvas, render poses and the
 * shadow ground provider are reached through static calls, so tests clear what they set there.
 * Expected values are worked out by hand from a camera at the origin looking along +z.
 */
#include <gtest/gtest.h>

#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/GpuGarbage.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderPoses.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace fr;

namespace {
// The null renderer gathers and counts exactly what GL would draw, without a GPU.
class SceneCollect : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    WindowConfig c;
    c.mode = RenderMode::Null;
    Renderer::Init(c);
    cam_ = GameObject::Create("Cam");
    // The sky costs a draw call of its own, so it stays off unless a test counts it.
    cam_->AddComponent<Camera>()->useSky = false;
  }
  void TearDown() override {
    World::Reset();
    // The provider is static and would otherwise still be called by shadows in later tests.
    BlobShadow::SetGroundProvider(nullptr);
  }

  // Each call makes a separate material object. Batching goes by that object, so two calls with
  // the same settings still give two batches.
  static std::shared_ptr<Material> Mat(BlendMode b = BlendMode::Opaque) {
    auto m = std::make_shared<Material>();
    m->blend = b;
    return m;
  }
  // Passing the same mesh and material pointers to several pieces is what lets them share a batch
  // or an instanced draw.
  static MeshRenderer* Piece(const Vector3& at, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                             bool isStatic) {
    GameObject* go = GameObject::Create("Piece");
    go->transform()->SetPosition(at);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMaterial(std::move(mat));
    r->isStatic = isStatic;
    return r;
  }
  // Each call runs a full render, so a change to the scene shows up in the next call. Read what
  // you need from one result before calling again.
  static const RenderFrame& Frame() {
    Renderer::Render();
    return Renderer::lastFrame();
  }

  GameObject* cam_ = nullptr;
};
}  // namespace

TEST_F(SceneCollect, StaticPiecesMergeByMaterialAndMapCell) {
  auto box = Mesh::Box();
  auto grey = Mat(), red = Mat();
  // The integer division gives ten rows of 20, x 0 to 19 and z 70 to 79, with 100 pieces per
  // material. At 12 triangles a box, the two batches hold 2400 between them.
  for (int i = 0; i < 200; ++i) Piece({static_cast<float>(i % 20), 0, 70.0f + (i / 20)}, box, i % 2 ? grey : red, true);
  // Far away in another cell, out of view.
  for (int i = 0; i < 5; ++i) Piece({500, 0, 20.0f + i}, box, grey, true);
  // The five far pieces share the grey material, yet they don't enlarge the visible grey batch.
  // They are counted as five culled renderers, not as one culled batch.
  const RenderFrame& f = Frame();
  ASSERT_EQ(f.opaque.size(), 2u);
  EXPECT_EQ(f.opaque[0].mesh->triangleCount() + f.opaque[1].mesh->triangleCount(), 200u * 12u);
  const RenderStats& s = Renderer::stats();
  EXPECT_EQ(s.drawCalls, 2);
  EXPECT_EQ(s.staticBatches, 2);
  EXPECT_EQ(s.visibleRenderers, 200);
  EXPECT_EQ(s.culledRenderers, 5);
  EXPECT_EQ(s.triangles, 200 * 12);
}

TEST_F(SceneCollect, StaticBatchesFollowAPieceThatMovesOrGoes) {
  auto box = Mesh::Box();
  auto mat = Mat();
  MeshRenderer* a = Piece({0, 0, 10}, box, mat, true);
  Piece({1, 0, 10}, box, mat, true);
  // The centre of the merged bounds shows where the pieces were when the batch was built: (0 + 1)
  // / 2 = 0.5, then (5 + 1) / 2 = 3 after the move. With one piece inactive, a single box of 12
  // triangles is left.
  EXPECT_EQ(Frame().opaque.at(0).mesh->bounds().center.x, 0.5f);
  a->transform()->SetPosition({5, 0, 10});
  EXPECT_EQ(Frame().opaque.at(0).mesh->bounds().center.x, 3.0f);
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Frame().opaque.at(0).mesh->triangleCount(), 12u);
}

// The GL renderer frees a batch's arrays once uploaded (done by hand here): the batch keeps
// drawing and counting from the GPU copy, and a new GL context gets it built again.
TEST_F(SceneCollect, StaticBatchWithReleasedArraysIsRebuiltForANewContext) {
  auto box = Mesh::Box();
  EXPECT_FALSE(box->releaseAfterUpload);  // shared source meshes keep theirs
  auto mat = Mat();
  Piece({0, 0, 10}, box, mat, true);
  Piece({1, 0, 10}, box, mat, true);
  Mesh* batch = Frame().opaque.at(0).mesh;
  ASSERT_TRUE(batch->releaseAfterUpload);
  // Marks the batch as uploaded in the current context. The arrays may go only after this, since
  // the generation is how a usable GPU copy is told from a lost one.
  batch->gpuGeneration = GpuGarbage::generation();
  batch->ReleaseArrays();
  EXPECT_TRUE(batch->positions.empty() && batch->indices.empty());
  // The counts must outlive the arrays: two boxes of 12 triangles and 24 vertices each.
  EXPECT_EQ(batch->triangleCount(), 24u);
  EXPECT_EQ(batch->vertexCount(), 48u);

  EXPECT_EQ(Frame().opaque.at(0).mesh, batch);  // same context: nothing to rebuild
  EXPECT_EQ(Renderer::stats().triangles, 24);

  // Raising the generation acts as a new context. The batch's copy now counts as lost, so its
  // arrays are merged again from the source boxes: 24 triangles give 72 indices.
  ++GpuGarbage::generation();
  Mesh* again = Frame().opaque.at(0).mesh;
  EXPECT_FALSE(again->released());
  EXPECT_EQ(again->indices.size(), 72u);
  EXPECT_EQ(again->positions.size(), 48u);
  EXPECT_EQ(Renderer::stats().triangles, 24);
}

TEST_F(SceneCollect, MovingPiecesDrawInstancedByMeshAndMaterial) {
  auto box = Mesh::Box(), ball = Mesh::Sphere();
  auto mat = Mat();
  for (int i = 0; i < 10; ++i) Piece({static_cast<float>(i) - 5, 0, 25}, box, mat, false);
  for (int i = 0; i < 3; ++i) Piece({static_cast<float>(i), 2, 25}, ball, mat, false);
  Piece({0, 0, -15}, box, mat, false);  // behind the camera
  const RenderFrame& f = Frame();
  ASSERT_EQ(f.opaque.size(), 2u);
  uint32_t instances = 0;
  for (const auto& d : f.opaque) instances += d.instanceCount;
  EXPECT_EQ(instances, 13u);
  EXPECT_EQ(Renderer::stats().culledRenderers, 1);
  // Each draw reads its own run of matrices.
  const DrawItem& boxes = f.opaque[0].mesh == box.get() ? f.opaque[0] : f.opaque[1];
  EXPECT_EQ(boxes.instanceCount, 10u);
  // Element 12 of the matrix is the x translation. The first box was placed at 0 - 5 = -5, so a
  // wrong firstInstance would pick up another piece's matrix.
  EXPECT_NEAR(f.instances[boxes.firstInstance].m[12], -5.0f, 1e-5f);
}

TEST_F(SceneCollect, BlendedPiecesDrawFarthestFirst) {
  auto box = Mesh::Box();
  auto glass = Mat(BlendMode::Transparent);
  // The creation order is neither ascending nor descending, so the depth checks can't pass without
  // a sort. The pieces share mesh and material but still get one draw each.
  for (float z : {10.0f, 30.0f, 20.0f}) Piece({0, 0, z}, box, glass, false);
  const RenderFrame& f = Frame();
  ASSERT_EQ(f.transparent.size(), 3u);
  EXPECT_GT(f.transparent[0].depth, f.transparent[1].depth);
  EXPECT_GT(f.transparent[1].depth, f.transparent[2].depth);
}

TEST_F(SceneCollect, RenderPosesMoveTheDrawingNotTheObject) {
  MeshRenderer* r = Piece({0, 0, 10}, Mesh::Box(), Mat(), false);
  GameObject* child = GameObject::Create("Wheel", r->transform());
  child->transform()->SetLocalPosition({1, 0, 0});
  child->AddComponent<MeshFilter>()->mesh = Mesh::Sphere();
  child->AddComponent<MeshRenderer>();
  // The child has no pose of its own and must inherit this one. A yaw of 90 turns its offset (1,
  // 0, 0) into (0, 0, -1), which gives (2, 0, 9).
  RenderPoses::Set(r->transform(), {2, 0, 10}, Quaternion::Euler(0, 90, 0));
  const RenderFrame& f = Frame();
  EXPECT_EQ(r->transform()->position(), Vector3(0, 0, 10));
  bool sawBody = false, sawWheel = false;
  for (const auto& m : f.instances) {
    const Vector3 p{m.m[12], m.m[13], m.m[14]};
    sawBody |= Vector3::Approx(p, {2, 0, 10});
    sawWheel |= Vector3::Approx(p, {2, 0, 9});  // the child's +x offset turned by the pose's yaw
  }
  EXPECT_TRUE(sawBody);
  EXPECT_TRUE(sawWheel);
  RenderPoses::ClearAll();
}

TEST_F(SceneCollect, CountsSkyShadowsParticlesBlurAndCanvas) {
  cam_->GetComponent<Camera>()->useSky = true;
  GameObject* car = GameObject::Create("Car");
  car->transform()->SetPosition({0, 3, 10});
  car->AddComponent<BlobShadow>();
  auto* ps = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
  ps->transform()->SetPosition({0, 0, 12});
  ps->Emit(5);
  Renderer::PlayRadialBlur(1.0f);
  Canvas2D::DrawRect({0, 0, 10, 10}, Color::white());
  const RenderFrame& f = Frame();
  ASSERT_EQ(f.shadows.size(), 1u);
  EXPECT_EQ(f.particles.size(), 1u);
  EXPECT_GT(f.blurStrength, 0);
  EXPECT_EQ(Renderer::stats().drawCalls, 5);  // sky, shadows, particles, blur, one canvas batch
  // Counts single particles, whereas f.particles above has one entry per draw.
  EXPECT_EQ(Renderer::stats().particles, 5);
  EXPECT_TRUE(Canvas2D::batches().empty());  // the canvas is drawn once, then cleared
  // The shadow lies on the ground under the car (no provider: pivot height 0 above it).
  EXPECT_NEAR(f.spriteVertices[f.shadows[0].firstVertex].position.y, 3.03f, 1e-4f);
  BlobShadow::SetGroundProvider([](float, float, float& y) {
    y = 1.0f;
    return true;
  });
  const RenderFrame& g = Frame();
  EXPECT_NEAR(g.spriteVertices[g.shadows[0].firstVertex].position.y, 1.03f, 1e-4f);
  Renderer::StopRadialBlur();
}

TEST_F(SceneCollect, ShadowFadesOutHighAboveTheGround) {
  GameObject* car = GameObject::Create("Car");
  auto* s = car->AddComponent<BlobShadow>();
  // At height 2 the fade leaves 1 - 2 / 4 = half the opacity. At height 5, above fadeHeight, the
  // shadow is left out of the frame altogether.
  s->fadeHeight = 4;
  BlobShadow::SetGroundProvider([](float, float, float& y) {
    y = 0;
    return true;
  });
  car->transform()->SetPosition({0, 2, 10});
  const RenderFrame& f = Frame();
  ASSERT_EQ(f.shadows.size(), 1u);
  EXPECT_NEAR(f.spriteVertices[0].color.a, s->opacity * 0.5f, 1e-4f);
  car->transform()->SetPosition({0, 5, 10});
  EXPECT_TRUE(Frame().shadows.empty());
}

TEST_F(SceneCollect, RadialBlurFadesOverItsDurationInGameTime) {
  Renderer::PlayRadialBlur(1.0f, 0.4f);
  EXPECT_NEAR(Renderer::radialBlurStrength(), 0.4f, 1e-5f);
  for (int i = 0; i < 25; ++i) World::Get().Step(0.02f);
  // After 25 steps, 0.5 s of the 1 s duration has passed and a quarter of the strength remains, so
  // the fade is quadratic: (1 - 0.5)² = 0.25.
  EXPECT_NEAR(Renderer::radialBlurStrength(), 0.4f * 0.25f, 1e-3f);
  // One step more than the second half needs, 1.02 s in all, so rounding in the summed time can't
  // leave a trace of blur.
  for (int i = 0; i < 26; ++i) World::Get().Step(0.02f);
  EXPECT_EQ(Renderer::radialBlurStrength(), 0.0f);
}

TEST_F(SceneCollect, NoCameraDrawsOnlyTheCanvas) {
  cam_->GetComponent<Camera>()->SetEnabled(false);
  // This box would be in view of an enabled camera, so a count of one shows that the scene was
  // skipped.
  Piece({0, 0, 10}, Mesh::Box(), Mat(), false);
  Canvas2D::DrawRect({0, 0, 10, 10}, Color::white());
  Renderer::Render();
  EXPECT_FALSE(Renderer::lastFrame().hasCamera);
  EXPECT_EQ(Renderer::stats().drawCalls, 1);
}
