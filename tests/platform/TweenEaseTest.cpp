#include <cmath>

#include "platform/TweenFixture.h"
#include "platform/tween/Ease.h"

using namespace fr;
using fr::testing::TweenFixture;

namespace {
constexpr float kPi = 3.14159265358979f;

std::vector<Ease> AllEases() {
  std::vector<Ease> v;
  for (int e = static_cast<int>(Easing::kFirst); e <= static_cast<int>(Easing::kLast); ++e) v.push_back(static_cast<Ease>(e));
  return v;
}
}  // namespace

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (Ease e : AllEases()) {
    SCOPED_TRACE(std::string(Easing::Name(e)));
    EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f);
    // Out of range times hold the end points (a yoyo or an overshooting parent may ask).
    EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.0f);
    // Near the ends the curve is near its end points: no jump at either end.
    EXPECT_NEAR(Easing::Evaluate(e, 1e-6f), 0.0f, 0.01f);
    EXPECT_NEAR(Easing::Evaluate(e, 1.0f - 1e-6f), 1.0f, 0.01f);
  }
}

TEST(TweenEase, InIsOutMirroredAndInOutPassesTheMiddle) {
  // Each family: In(t) = 1 - Out(1 - t); InOut(0.5) = 0.5; InOut is In on its first half.
  const Ease families[][3] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},       {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},       {Ease::InBack, Ease::OutBack, Ease::InOutBack},
      {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic}, {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
  };
  for (const auto& f : families) {
    SCOPED_TRACE(std::string(Easing::Name(f[0])));
    for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
      EXPECT_NEAR(Easing::Evaluate(f[0], t), 1.0f - Easing::Evaluate(f[1], 1.0f - t), 1e-5f) << t;
    }
    EXPECT_NEAR(Easing::Evaluate(f[2], 0.5f), 0.5f, 1e-5f);
    if (f[0] != Ease::InBack && f[0] != Ease::InElastic) {
      // Back and Elastic scale their parameters in InOut; the others are In squeezed in half.
      EXPECT_NEAR(Easing::Evaluate(f[2], 0.2f), 0.5f * Easing::Evaluate(f[0], 0.4f), 1e-5f);
    }
  }
}

TEST(TweenEase, MidPointsMatchTheFormulas) {
  struct Case {
    Ease ease;
    float t, want;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutSine, 0.5f, std::sin(kPi / 4.0f)},
      {Ease::InSine, 1.0f / 3.0f, 1.0f - std::cos(kPi / 6.0f)},
      {Ease::InOutSine, 0.25f, 0.5f * (1.0f - std::cos(kPi / 4.0f))},
      {Ease::InExpo, 0.5f, 0.03125f},  // 2^(10 * (0.5 - 1))
      {Ease::OutExpo, 0.1f, 0.5f},     // 1 - 2^-1
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InCirc, 0.6f, 0.2f},  // 1 - sqrt(1 - 0.36)
      // Back with the usual overshoot s = 1.70158: t^2 ((s + 1) t - s).
      {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {Ease::OutBack, 0.5f, 1.0f + 0.25f * (-2.70158f * 0.5f + 1.70158f)},
      // Elastic, amplitude 1, period 0.3: 2^-5 sin((0.5 - 0.075) 2 pi / 0.3) + 1 = 1 + 1/64.
      {Ease::OutElastic, 0.5f, 1.015625f},
      // Bounce: the second hop, 7.5625 (0.5 - 1.5 / 2.75)^2 + 0.75.
      {Ease::OutBounce, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // the first hop lands on 1
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.want, 2e-5f) << Easing::Name(c.ease) << " at " << c.t;
  }
  // Parameters: a larger Back overshoot dips further; a larger Elastic amplitude swings more.
  EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.3f, 3.0f), Easing::Evaluate(Ease::InBack, 0.3f));
  EXPECT_NEAR(Easing::Evaluate(Ease::InBack, 0.5f, 3.0f), 0.25f * (4.0f * 0.5f - 3.0f), 1e-6f);
}

TEST(TweenEase, BackAndElasticOvershootOthersStayInRange) {
  for (Ease e : AllEases()) {
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i <= 1000; ++i) {
      const float v = Easing::Evaluate(e, i / 1000.0f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    const std::string name(Easing::Name(e));
    const bool overshoots = name.find("Back") != std::string::npos || name.find("Elastic") != std::string::npos;
    if (overshoots) {
      EXPECT_TRUE(lo < -1e-3f || hi > 1.0f + 1e-3f) << name;
    } else {
      EXPECT_GE(lo, -1e-6f) << name;
      EXPECT_LE(hi, 1.0f + 1e-6f) << name;
    }
  }
}

class TweenDefaultEase : public TweenFixture {};

TEST_F(TweenDefaultEase, IsOutQuadAndCanBeChanged) {
  EXPECT_EQ(Tween::DefaultEase(), Ease::OutQuad);
  Transform* a = Make("A");
  Tween::MoveX(a, 1.0f, 1.0f);
  Frames(25);  // half way in time: OutQuad(0.5) = 0.75
  EXPECT_NEAR(a->position().x, 0.75f, 1e-4f);

  Tween::SetDefaultEase(Ease::Linear);
  Transform* b = Make("B");
  Tween::MoveX(b, 1.0f, 1.0f);
  Tween::MoveY(b, 1.0f, 1.0f).SetEase(Ease::InQuad);  // an explicit ease wins
  Frames(25);
  EXPECT_NEAR(b->position().x, 0.5f, 1e-4f);
  EXPECT_NEAR(b->position().y, 0.25f, 1e-4f);

  // A world reset puts the usual default back.
  World::Reset();
  EXPECT_EQ(Tween::DefaultEase(), Ease::OutQuad);
}

TEST_F(TweenDefaultEase, CustomCurveDrivesProgress) {
  Transform* t = Make();
  Tween::MoveX(t, 10.0f, 1.0f).SetEase([](float u) { return u < 0.5f ? 0.0f : 1.0f; });
  Frames(20);
  EXPECT_EQ(t->position().x, 0.0f);
  Frames(10);
  EXPECT_EQ(t->position().x, 10.0f);
}
