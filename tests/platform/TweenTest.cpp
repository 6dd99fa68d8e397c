#include <string>
#include <vector>

#include "platform/TweenFixture.h"
#include "platform/math/Color.h"

using namespace fr;
using fr::testing::ExpectVec;
using fr::testing::TweenFixture;

class TweenTest : public TweenFixture {};

TEST_F(TweenTest, MoveLandsExactlyOnTheEndAndIsDropped) {
  Transform* t = Make("A", {1, 2, 3});
  int completes = 0;
  Tween tw = Tween::Move(t, {1.1f, -7.3f, 0.3f}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  EXPECT_TRUE(tw.IsPlaying());
  Frames(25);
  ExpectVec(t->position(), {1.05f, -2.65f, 1.65f});
  EXPECT_NEAR(tw.Elapsed(), 0.5f, 1e-5f);
  // 50 frames of 0.02 s sum to a hair either side of 1 s: it must finish, on the dot.
  Frames(25);
  EXPECT_EQ(t->position(), Vector3(1.1f, -7.3f, 0.3f));
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(Tween::ActiveCount(), 0);
  Frames(5);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, LocalAndPerAxisMovesAndScales) {
  Transform* parent = Make("P", {10, 0, 0});
  Transform* child = GameObject::Create("C", parent)->transform();
  Tween::LocalMove(child, {0, 5, 0}, 0.2f);
  Tween::MoveZ(parent, 4.0f, 0.2f);
  Tween::ScaleX(child, 3.0f, 0.2f);
  Tween::Scale(parent, 2.0f, 0.2f);
  Frames(10);
  EXPECT_EQ(child->localPosition(), Vector3(0, 5, 0));
  EXPECT_EQ(parent->position(), Vector3(10, 0, 4));  // only z moved
  EXPECT_EQ(child->localScale(), Vector3(3, 1, 1));
  EXPECT_EQ(parent->localScale(), Vector3(2, 2, 2));
}

TEST_F(TweenTest, CallbacksRunInOrder) {
  Transform* t = Make();
  std::vector<std::string> log;
  Tween::MoveX(t, 1.0f, 0.1f)
      .SetLoops(2)
      .OnStart([&] { log.push_back("start"); })
      .OnUpdate([&] {
        if (log.empty() || log.back() != "update") log.push_back("update");
      })
      .OnStepComplete([&] { log.push_back("step"); })
      .OnComplete([&] { log.push_back("complete"); })
      .OnKill([&] { log.push_back("kill"); });
  Frames(20);
  const std::vector<std::string> want = {"start", "update", "step", "update", "step", "complete", "kill"};
  EXPECT_EQ(log, want);
}

TEST_F(TweenTest, DelayHoldsTheStart) {
  Transform* t = Make();
  bool started = false;
  Tween tw = Tween::MoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { started = true; });
  t->SetPosition({-1, 0, 0});  // the start is read when the delay is over, not at creation
  Frames(24);
  EXPECT_FALSE(started);
  EXPECT_EQ(t->position().x, -1.0f);
  EXPECT_TRUE(tw.IsPlaying());
  Frames(1);
  EXPECT_TRUE(started);
  Frames(12);  // 0.24 s into the move from -1 to 1
  EXPECT_NEAR(t->position().x, -1.0f + 2.0f * 0.24f / 0.5f, 1e-4f);
  Frames(13);
  EXPECT_EQ(t->position().x, 1.0f);
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, LoopEndStates) {
  struct Case {
    LoopType type;
    int loops;
    float half;  // x half way through the last loop
    float end;
  };
  const Case cases[] = {
      {LoopType::Restart, 3, 5.0f, 10.0f},
      {LoopType::Yoyo, 2, 5.0f, 0.0f},  // back and forth: home again
      {LoopType::Yoyo, 3, 5.0f, 10.0f},
      {LoopType::Incremental, 3, 25.0f, 30.0f},
  };
  for (const auto& c : cases) {
    World::Reset();
    Transform* t = Make();
    int steps = 0;
    Tween::MoveX(t, 10.0f, 0.2f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
    Frames(10 * (c.loops - 1) + 5);
    EXPECT_NEAR(t->position().x, c.half, 1e-3f) << int(c.type) << " x" << c.loops;
    Frames(5);
    EXPECT_EQ(t->position().x, c.end) << int(c.type) << " x" << c.loops;
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(Tween::ActiveCount(), 0);
  }
}

TEST_F(TweenTest, YoyoPlaysTheSameCurveBackwards) {
  Transform* t = Make();
  Tween::MoveX(t, 1.0f, 1.0f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  Frames(10);  // 0.2 s forward: InQuad(0.2)
  EXPECT_NEAR(t->position().x, 0.04f, 1e-4f);
  Frames(60);  // 0.4 s into the way back: the value of 0.6 s
  EXPECT_NEAR(t->position().x, 0.36f, 1e-4f);
}

TEST_F(TweenTest, EndlessLoopsKeepGoing) {
  Transform* t = Make();
  Tween tw = Tween::LocalMoveY(t, 0.2f, 0.9f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Frames(500);  // 10 s: 11 loops done, 0.1 s into the 12th (a way back)
  EXPECT_TRUE(tw.IsPlaying());
  EXPECT_EQ(tw.CompletedLoops(), 11);
  EXPECT_NEAR(t->localPosition().y, 0.2f * (0.8f / 0.9f), 1e-4f);
  EXPECT_TRUE(std::isinf(tw.Duration()));
  // Completing an endless tween ends its current loop.
  bool done = false;
  tw.OnComplete([&] { done = true; });
  tw.Complete();
  EXPECT_TRUE(done);
  EXPECT_EQ(t->localPosition().y, 0.0f);  // the end of a way back is the start
}

TEST_F(TweenTest, RelativeEndIsAddedToTheStartValue) {
  Transform* t = Make("A", {2, 0, 0});
  Tween::Move(t, {1, 1, 0}, 0.2f).SetRelative();
  t->SetPosition({5, 0, 0});  // moved before the tween's first frame: relative to here
  Frames(10);
  EXPECT_EQ(t->position(), Vector3(6, 1, 0));

  Transform* s = Make("B");
  s->SetLocalScale({2, 2, 2});
  Tween::Scale(s, 1.0f, 0.2f).SetRelative().SetLoops(2, LoopType::Incremental);
  Frames(20);
  EXPECT_EQ(s->localScale(), Vector3(4, 4, 4));
}

TEST_F(TweenTest, FromJumpsAtOnceAndPlaysBackToTheCurrentValue) {
  Transform* t = Make("A", {0, 1, 0});
  Tween::MoveY(t, 5.0f, 0.2f).SetEase(Ease::Linear).From();
  EXPECT_EQ(t->position().y, 5.0f);  // before any frame
  Frames(5);
  EXPECT_NEAR(t->position().y, 3.0f, 1e-4f);
  Frames(5);
  EXPECT_EQ(t->position().y, 1.0f);

  Transform* u = Make("B", {3, 0, 0});
  Tween::Move(u, {0, -2, 0}, 0.2f).From(true);  // from 2 below where it is
  EXPECT_EQ(u->position(), Vector3(3, -2, 0));
  Frames(10);
  EXPECT_EQ(u->position(), Vector3(3, 0, 0));
}

TEST_F(TweenTest, ScaledTimeStopsAtTimeScaleZeroUnscaledGoesOn) {
  Transform* a = Make("A");
  Transform* b = Make("B");
  Tween::MoveX(a, 1.0f, 0.4f).SetEase(Ease::Linear);
  Tween::MoveX(b, 1.0f, 0.4f).SetEase(Ease::Linear).SetUpdate(true);
  Time::SetTimeScale(0.0f);
  Frames(10);
  EXPECT_EQ(a->position().x, 0.0f);
  EXPECT_NEAR(b->position().x, 0.5f, 1e-4f);
  Time::SetTimeScale(0.5f);
  Frames(10);  // 0.1 s of scaled time
  EXPECT_NEAR(a->position().x, 0.25f, 1e-4f);
  EXPECT_EQ(b->position().x, 1.0f);
}

TEST_F(TweenTest, KillWithAndWithoutComplete) {
  Transform* t = Make();
  std::vector<std::string> log;
  Tween a = Tween::MoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("a-complete"); })
                .OnKill([&] { log.push_back("a-kill"); });
  Frames(25);
  a.Kill();
  EXPECT_FALSE(a.IsActive());
  EXPECT_NEAR(t->position().x, 5.0f, 1e-4f);  // stays where it was
  Frames(10);
  EXPECT_NEAR(t->position().x, 5.0f, 1e-4f);
  EXPECT_EQ(log, std::vector<std::string>{"a-kill"});

  log.clear();
  Tween b = Tween::MoveY(t, 3.0f, 1.0f).OnComplete([&] { log.push_back("b-complete"); })
                .OnKill([&] { log.push_back("b-kill"); });
  Frames(5);
  b.Kill(true);
  EXPECT_EQ(t->position().y, 3.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"b-complete", "b-kill"}));
  b.Kill(true);  // a second kill does nothing
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(TweenTest, KillTweensOfTargetAndById) {
  Transform* t = Make("A");
  Transform* other = Make("B");
  int completes = 0;
  Tween::MoveX(t, 1.0f, 1.0f).OnComplete([&] { ++completes; });
  Tween::ScaleY(t, 2.0f, 1.0f).OnComplete([&] { ++completes; });
  Tween keep = Tween::MoveX(other, 1.0f, 1.0f);
  Frames(5);
  EXPECT_EQ(Tween::TweensOf(t), 2);
  EXPECT_EQ(Tween::KillTweensOf(t), 2);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(Tween::TweensOf(t), 0);
  EXPECT_TRUE(keep.IsPlaying());

  // With completion: the end values are set and OnComplete runs; a tween started from a
  // completion callback on the same target lives on.
  Tween::MoveX(t, 7.0f, 1.0f).OnComplete([&] {
    ++completes;
    Tween::MoveX(t, 0.0f, 1.0f);
  });
  EXPECT_EQ(Tween::KillTweensOf(t, true), 1);
  EXPECT_EQ(t->position().x, 7.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Tween::TweensOf(t), 1);

  Tween::MoveY(other, 1.0f, 1.0f).SetId("bob");
  Tween::MoveZ(other, 1.0f, 1.0f).SetId("bob");
  EXPECT_EQ(Tween::KillById("bob"), 2);
  EXPECT_TRUE(keep.IsPlaying());
}

TEST_F(TweenTest, ATweenDiesWithItsTargetWithoutCallbacks) {
  Transform* t = Make("Doomed");
  Transform* survivor = Make("Survivor");
  bool called = false;
  Tween tw = Tween::Move(t, {5, 5, 5}, 1.0f).OnUpdate([&] { called = t->position().x < 0; })
                 .OnComplete([&] { called = true; }).OnKill([&] { called = true; });
  Tween other = Tween::MoveX(survivor, 1.0f, 1.0f);
  Frames(5);
  Destroy(t->gameObject());
  Frames(1);  // the object goes at the end of this frame; its memory is gone after it
  Frames(60);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(called);
  EXPECT_EQ(survivor->position().x, 1.0f);
  // Handles and kills of a dead tween do nothing.
  tw.Kill(true);
  tw.Restart();
  EXPECT_EQ(Tween::KillTweensOf(t), 0);
  // A value tween names its owner with SetTarget.
  GameObject* owner = GameObject::Create("Owner");
  float value = 0.0f;
  Tween v = Tween::Value(0.0f, 1.0f, 1.0f, [&](float x) { value = x; }).SetTarget(owner);
  Frames(5);
  Destroy(owner);
  Frames(2);
  const float seen = value;
  Frames(10);
  EXPECT_FALSE(v.IsActive());
  EXPECT_EQ(value, seen);
}

TEST_F(TweenTest, PauseRestartGotoAndAutoKill) {
  Transform* t = Make();
  int completes = 0;
  Tween tw = Tween::MoveX(t, 1.0f, 0.4f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; });
  Frames(5);
  tw.Pause();
  EXPECT_FALSE(tw.IsPlaying());
  Frames(10);
  EXPECT_NEAR(t->position().x, 0.25f, 1e-4f);
  tw.Play();
  Frames(15);
  EXPECT_EQ(t->position().x, 1.0f);
  EXPECT_TRUE(tw.IsComplete());
  EXPECT_TRUE(tw.IsActive());  // kept: not auto-killed
  EXPECT_FALSE(tw.IsPlaying());
  Frames(5);
  EXPECT_EQ(completes, 1);

  tw.Restart();
  EXPECT_EQ(t->position().x, 0.0f);  // back to the start values at once
  EXPECT_TRUE(tw.IsPlaying());
  Frames(20);
  EXPECT_EQ(completes, 2);

  tw.Goto(0.1f);  // silent jump, paused there
  EXPECT_NEAR(t->position().x, 0.25f, 1e-4f);
  EXPECT_FALSE(tw.IsPlaying());
  EXPECT_FALSE(tw.IsComplete());
  tw.Goto(0.3f, true);
  Frames(5);
  EXPECT_EQ(t->position().x, 1.0f);
  EXPECT_EQ(completes, 3);
}

TEST_F(TweenTest, CallbacksMayKillRestartOrStartTweens) {
  Transform* t = Make();
  int updates = 0;
  Tween self;
  self = Tween::MoveX(t, 1.0f, 1.0f).OnUpdate([&] {
    if (++updates == 3) self.Kill();
  });
  Frames(10);
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(self.IsActive());

  // A tween that restarts itself on completion loops by hand.
  int rounds = 0;
  Tween again;
  again = Tween::MoveY(t, 1.0f, 0.1f).SetAutoKill(false).OnComplete([&] {
    if (++rounds < 3) again.Restart();
  });
  Frames(30);
  EXPECT_EQ(rounds, 3);
  EXPECT_EQ(t->position().y, 1.0f);

  // A tween made in a callback starts on the next frame, not in the pass that made it.
  Transform* u = Make("U");
  Tween::MoveX(u, 0.0f, 0.02f).OnComplete([&] { Tween::MoveX(u, 1.0f, 0.04f).SetEase(Ease::Linear); });
  Frames(1);
  EXPECT_EQ(u->position().x, 0.0f);
  Frames(1);
  EXPECT_NEAR(u->position().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, RotationsShortestArcBeyond360AndAxisAdds) {
  Transform* t = Make();
  t->SetEulerAngles({0, 350, 0});
  Tween::Rotate(t, Vector3(0, 10, 0), 0.2f).SetEase(Ease::Linear);
  Frames(5);  // the short way, through 0, not back through 180
  EXPECT_NEAR(Mathf::DeltaAngle(t->eulerAngles().y, 0.0f), 0.0f, 1e-2f);
  Frames(5);
  EXPECT_NEAR(t->eulerAngles().y, 10.0f, 1e-3f);

  // A full turn about z every 0.4 s, forever: a quarter of it after 0.1 s.
  Transform* wheel = Make("Wheel");
  Tween::LocalRotate(wheel, {0, 0, -360}, 0.4f, RotateMode::FastBeyond360)
      .SetRelative()
      .SetEase(Ease::Linear)
      .SetLoops(-1);
  Frames(5);
  EXPECT_NEAR(wheel->localEulerAngles().z, 270.0f, 1e-2f);
  Frames(20);  // whole turns later it reads the same
  EXPECT_NEAR(wheel->localEulerAngles().z, 270.0f, 1e-2f);

  // Added about the object's own axes: a car lying on its side spins about its own up.
  Transform* car = Make("Car");
  car->SetEulerAngles({0, 0, 90});
  const Vector3 up = car->up();
  Tween::Rotate(car, {0, 120, 0}, 0.2f, RotateMode::LocalAxisAdd);
  Frames(10);
  ExpectVec(car->up(), up);  // spinning about up leaves up alone
  ExpectVec(car->forward(), Quaternion::AngleAxis(120, up) * Vector3::forward());

  Transform* world = Make("World");
  world->SetEulerAngles({30, 0, 0});
  Tween::Rotate(world, {0, 90, 0}, 0.2f, RotateMode::WorldAxisAdd);
  Frames(10);
  EXPECT_TRUE(Quaternion::Approx(world->rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(30, 0, 0)));
}

TEST_F(TweenTest, LookAtAndQuaternionTweens) {
  Transform* t = Make("Arrow", {0, 0, 0});
  Tween::LookAt(t, {10, 0, 10}, 0.2f);
  Frames(10);
  ExpectVec(t->forward(), Vector3(1, 0, 1).normalized());

  Transform* body = Make("Body");
  body->SetEulerAngles({0, 20, 0});
  const Quaternion goal = Quaternion::Euler(0, 100, 0) * body->rotation();
  Tween::Rotate(body, goal, 0.5f).SetEase(Ease::Linear);
  Frames(10);
  EXPECT_NEAR(body->eulerAngles().y, 60.0f, 1e-2f);
  Frames(15);
  EXPECT_EQ(body->rotation(), goal);
}

TEST_F(TweenTest, ValueTweensOfEveryType) {
  float f = 0.0f;
  int i = 0;
  Vector2 v2;
  Color c = Color::white();
  Vector3 v3;
  Tween::To<float>([&] { return f; }, [&](float x) { f = x; }, 2.0f, 0.2f).SetEase(Ease::Linear);
  Tween::To<int>([&] { return i; }, [&](int x) { i = x; }, 10, 0.2f).SetEase(Ease::Linear);
  Tween::To<Vector2>([&] { return v2; }, [&](Vector2 x) { v2 = x; }, Vector2(4, -4), 0.2f).SetEase(Ease::Linear);
  Tween::To<Color>([&] { return c; }, [&](Color x) { c = x; }, Color(1, 1, 1, 0), 0.2f).SetEase(Ease::Linear);
  Tween::To<Vector3>([&] { return v3; }, [&](Vector3 x) { v3 = x; }, Vector3(0, 0, 8), 0.2f).SetEase(Ease::Linear);
  Frames(3);  // 0.06 s: 30%
  EXPECT_NEAR(f, 0.6f, 1e-5f);
  EXPECT_EQ(i, 3);
  EXPECT_NEAR(v2.x, 1.2f, 1e-5f);
  EXPECT_NEAR(c.a, 0.7f, 1e-5f);
  EXPECT_NEAR(v3.z, 2.4f, 1e-5f);
  Frames(7);
  EXPECT_EQ(f, 2.0f);
  EXPECT_EQ(i, 10);
  EXPECT_EQ(v2, Vector2(4, -4));
  EXPECT_EQ(c, Color(1, 1, 1, 0));

  // A number shown with two decimals, kept after it ends so it can be replayed.
  std::vector<float> shown;
  Tween n = Tween::Value(0.0f, 12.5f, 0.4f, [&](float x) { shown.push_back(x); }).SetAutoKill(false);
  Frames(25);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 12.5f);
  EXPECT_TRUE(n.IsActive());
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
}

TEST_F(TweenTest, PathsPassThroughTheirPointsAtEvenSpeed) {
  Transform* t = Make("Tab", {0, 0, 0});
  Tween::LocalPath(t, {{10, 0, 0}, {10, 10, 0}}, 1.0f, PathType::Linear).SetEase(Ease::Linear);
  Frames(25);  // half the length: the corner
  ExpectVec(t->localPosition(), {10, 0, 0}, 1e-3f);
  Frames(13);  // 0.76 s: 52% of the way up the second leg
  ExpectVec(t->localPosition(), {10, 5.2f, 0}, 1e-3f);
  Frames(12);
  EXPECT_EQ(t->localPosition(), Vector3(10, 10, 0));

  // A smooth curve still passes through the middle point and ends on the last one.
  PathTween::Table table;
  table.Build({{0, 0, 0}, {-59, 530, 0}, {-366, 564, 0}}, PathType::CatmullRom);
  float best = 1e9f;
  for (int k = 0; k <= 1000; ++k) best = std::min(best, Vector3::Distance(table.At(k / 1000.0f), {-59, 530, 0}));
  EXPECT_LT(best, 1.0f);
  EXPECT_EQ(table.At(1.0f), Vector3(-366, 564, 0));
  // Even speed: equal fractions of the table are equal lengths along it.
  const float step = Vector3::Distance(table.At(0.50f), table.At(0.51f));
  EXPECT_NEAR(Vector3::Distance(table.At(0.10f), table.At(0.11f)), step, step * 0.05f);
}

TEST_F(TweenTest, NullOrDeadTargetsGiveEmptyHandles) {
  LogCapture log;
  Tween a = Tween::Move(nullptr, {1, 1, 1}, 1.0f).SetEase(Ease::OutBack).OnComplete([] {});
  EXPECT_FALSE(a);
  EXPECT_FALSE(a.IsActive());
  a.Kill(true);
  a.Restart();
  EXPECT_TRUE(log.Contains("no transform"));
  EXPECT_EQ(Tween::ActiveCount(), 0);
}
