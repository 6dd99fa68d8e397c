#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/render/Aabb.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "support/ExpectVec.h"

using fr::test::ExpectVec;

using namespace fr;

namespace {
// Sampled curves: a looser tolerance than the shared default.
constexpr float kEps = 1e-3f;

class RenderMath : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    Screen::SetSize(540, 960);
  }
  void TearDown() override { World::Reset(); }
};
}  // namespace

TEST_F(RenderMath, TrsMatchesTheTransformAndInvertsBack) {
  const Vector3 t{3, -2, 7}, s{2, 1, 0.5f};
  const Quaternion q = Quaternion::Euler(20, 130, -10);
  GameObject* go = GameObject::Create("T");
  go->transform()->SetPosition(t);
  go->transform()->SetRotation(q);
  go->transform()->SetLocalScale(s);
  const Matrix4x4 m = Matrix4x4::TRS(t, q, s);
  const Vector3 p{1, 2, 3};
  ExpectVec(m.MultiplyPoint3x4(p), go->transform()->TransformPoint(p), kEps);
  ExpectVec((m.Inverse() * m).MultiplyPoint3x4(p), p, kEps);
  ExpectVec(Matrix4x4::View(t, q).MultiplyPoint3x4(t + q * Vector3::forward()), Vector3::forward(), kEps);
}

TEST_F(RenderMath, PerspectiveMapsNearAndFarToTheDepthRange) {
  const Matrix4x4 p = Matrix4x4::Perspective(60, 0.5f, 0.3f, 1000);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 1000}).z, 1.0f, 1e-4f);
  // A point at the top edge of a 60 degree view.
  EXPECT_NEAR(p.MultiplyPoint({0, std::tan(30 * Mathf::Deg2Rad) * 10, 10}).y, 1.0f, 1e-4f);
}

TEST_F(RenderMath, CameraScreenPointsRoundTripWithOriginBottomLeft) {
  GameObject* go = GameObject::Create("Cam");
  go->transform()->SetPosition({0, 5, -10});
  go->transform()->SetEulerAngles({20, 30, 0});
  auto* cam = go->AddComponent<Camera>();
  const Vector3 ahead = go->transform()->position() + go->transform()->forward() * 20;
  ExpectVec(cam->WorldToScreenPoint(ahead), {270, 480, 20}, 1e-2f);
  // Something above the view centre lands in the upper half of the screen.
  EXPECT_GT(cam->WorldToScreenPoint(ahead + go->transform()->up() * 2).y, 480);
  EXPECT_LT(cam->WorldToScreenPoint(go->transform()->position() - go->transform()->forward()).z, 0);
  const Vector3 s{100, 700, 12};
  ExpectVec(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 1e-2f);
  const Ray r = cam->ScreenPointToRay({100, 700});
  const Vector3 hit = cam->WorldToScreenPoint(r.GetPoint(30));
  EXPECT_NEAR(hit.x, 100, 0.05f);
  EXPECT_NEAR(hit.y, 700, 0.05f);
}

// A camera with minAspect keeps its view across on a narrower screen: a point on the right edge
// of a 9:16 view is on the right edge of a 9:19.5 one too, and screen points still round-trip.
TEST_F(RenderMath, MinAspectKeepsTheViewAcrossOnATallerScreen) {
  GameObject* go = GameObject::Create("Cam");
  auto* cam = go->AddComponent<Camera>();
  cam->minAspect = 9.0f / 16.0f;
  const float across = std::tan(30 * Mathf::Deg2Rad) * 9.0f / 16.0f;  // half-width at 1 m, 9:16
  const Vector3 edge{across * 10, 0, 10};
  EXPECT_FLOAT_EQ(cam->verticalFieldOfView(), 60);  // 540 x 960: as authored
  EXPECT_NEAR(cam->WorldToScreenPoint(edge).x, 540, 0.05f);
  for (auto [w, h] : {std::pair{1170, 2532}, std::pair{1080, 2400}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen::SetSize(w, h);
    EXPECT_GT(cam->verticalFieldOfView(), 60);
    EXPECT_NEAR(cam->WorldToScreenPoint(edge).x, w, 0.05f);
    const Vector3 s{100, 2000, 12};
    ExpectVec(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 1e-2f);
  }
  // A wider screen (a tablet) and a camera without it keep the authored vertical view.
  Screen::SetSize(1536, 2048);
  EXPECT_FLOAT_EQ(cam->verticalFieldOfView(), 60);
  Screen::SetSize(1170, 2532);
  cam->minAspect = 0;
  EXPECT_FLOAT_EQ(cam->verticalFieldOfView(), 60);
}

TEST_F(RenderMath, FrustumKeepsWhatIsInViewAndCullsTheRest) {
  GameObject* go = GameObject::Create("Cam");
  auto* cam = go->AddComponent<Camera>();
  cam->farClipPlane = 100;
  const Frustum f(cam->viewProjection());
  struct Case {
    Vector3 centre;
    bool visible;
  };
  const Case cases[] = {
      {{0, 0, 10}, true},    // straight ahead
      {{0, 0, -10}, false},  // behind
      {{0, 0, 150}, false},  // past the far plane
      {{60, 0, 10}, false},  // far to the side
      {{4, 0, 10}, true},    // partly inside the right edge (half width 3.25 there)
      {{0, 0, 100.5f}, true},  // straddles the far plane
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f.Intersects(Aabb(c.centre, {2, 2, 2})), c.visible) << c.centre;
  }
}

TEST_F(RenderMath, BoundsFollowRotationAndScale) {
  const Aabb b({0, 0, 0}, {2, 2, 4});
  const Aabb r = b.Transformed(Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {1, 3, 1}));
  ExpectVec(r.center, {10, 0, 0}, kEps);
  ExpectVec(r.extents, {2, 3, 1}, kEps);
}
