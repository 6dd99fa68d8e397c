#include <string>
#include <vector>

#include "platform/TweenFixture.h"

using namespace fr;
using fr::testing::ExpectVec;
using fr::testing::TweenFixture;

class TweenSequenceTest : public TweenFixture {};

TEST_F(TweenSequenceTest, AppendJoinIntervalsAndCallbacksKeepTheirTimes) {
  Transform* t = Make();
  std::vector<std::string> log;
  auto note = [&](const char* what) { return [&log, what] { log.push_back(what); }; };
  Sequence s = Sequence::Create()
                   .AppendCallback(note("begin"))
                   .AppendInterval(0.2f)                                     // 0 .. 0.2
                   .Append(Tween::MoveX(t, 1.0f, 0.2f).SetEase(Ease::Linear))  // 0.2 .. 0.4
                   .Join(Tween::MoveY(t, 2.0f, 0.4f).SetEase(Ease::Linear))    // 0.2 .. 0.6
                   .AppendCallback(note("mid"))                              // 0.6
                   .Insert(0.1f, Tween::MoveZ(t, 3.0f, 0.1f).SetEase(Ease::Linear))
                   .InsertCallback(0.3f, note("at 0.3"))
                   .OnComplete(note("complete"));
  EXPECT_FLOAT_EQ(s.Duration(), 0.6f);
  Frames(5);  // 0.1 s: only the interval so far
  EXPECT_EQ(log, std::vector<std::string>{"begin"});
  EXPECT_EQ(t->position(), Vector3(0, 0, 0));
  Frames(5);  // 0.2 s
  EXPECT_EQ(t->position(), Vector3(0, 0, 3));
  Frames(5);  // 0.3 s
  ExpectVec(t->position(), {0.5f, 0.5f, 3});
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "at 0.3"}));
  Frames(15);
  EXPECT_EQ(t->position(), Vector3(1, 2, 3));
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "at 0.3", "mid", "complete"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, ALaterTweenStartsFromWhereTheEarlierOneLeftOff) {
  // Knocked aside, then settling back a little: the second move starts at the first's end
  // even when one frame covers the hand-over.
  Transform* car = Make("Car", {0, 0, 0});
  int done = 0;
  Sequence::Create()
      .Append(Tween::LocalMove(car, {5, 0, 5}, 0.2f))
      .Join(Tween::LocalRotate(car, {0, 120, 0}, 0.2f, RotateMode::LocalAxisAdd))
      .Append(Tween::LocalMove(car, {4, 0, 5}, 0.3f).SetEase(Ease::Linear))
      .Join(Tween::LocalRotate(car, {0, 60, 0}, 0.3f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear))
      .OnComplete([&] { ++done; });
  Frames(1, 0.25f);  // past the hand-over in one step: 0.05 s into the second pair
  ExpectVec(car->localPosition(), {5.0f - 1.0f / 6.0f, 0, 5});
  EXPECT_NEAR(car->eulerAngles().y, 130.0f, 1e-2f);
  Frames(13);
  EXPECT_EQ(car->localPosition(), Vector3(4, 0, 5));
  EXPECT_NEAR(car->eulerAngles().y, 180.0f, 1e-2f);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenSequenceTest, PrependIntervalAndPrependShiftEverything) {
  Transform* t = Make();
  bool called = false;
  Sequence s = Sequence::Create()
                   .Append(Tween::MoveX(t, 1.0f, 0.2f).SetEase(Ease::Linear))
                   .AppendCallback([&] { called = true; })
                   .PrependInterval(0.2f)
                   .Prepend(Tween::MoveY(t, 1.0f, 0.2f).SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(s.Duration(), 0.6f);
  Frames(10);
  EXPECT_EQ(t->position(), Vector3(0, 1, 0));
  Frames(15);
  EXPECT_NEAR(t->position().x, 0.5f, 1e-4f);
  EXPECT_FALSE(called);
  Frames(5);
  EXPECT_TRUE(called);
}

TEST_F(TweenSequenceTest, RepeatingTimerCallsEveryPeriodUntilStoppedFromItsCallback) {
  // Wait 10 s, call, again, for ever; the callback stops it after the third call.
  GameObject* owner = GameObject::Create("Timer");
  int calls = 0;
  Sequence timer;
  timer = Sequence::Create()
              .AppendInterval(10.0f)
              .AppendCallback([&] {
                if (++calls == 3) timer.Kill();
              })
              .SetLoops(-1)
              .SetTarget(owner);
  Frames(499);
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  Frames(500);
  EXPECT_EQ(calls, 2);
  Time::SetTimeScale(0.0f);  // paused game: the timer waits too
  Frames(1000);
  EXPECT_EQ(calls, 2);
  Time::SetTimeScale(1.0f);
  Frames(2000);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(timer.IsActive());
}

TEST_F(TweenSequenceTest, LoopsOfASequence) {
  Transform* t = Make();
  std::vector<std::string> log;
  Sequence::Create()
      .Append(Tween::MoveX(t, 1.0f, 0.2f).SetEase(Ease::Linear))
      .InsertCallback(0.0f, [&] { log.push_back("0"); })
      .InsertCallback(0.1f, [&] { log.push_back("0.1"); })
      .AppendCallback([&] { log.push_back("end"); })
      .SetLoops(2, LoopType::Yoyo);
  Frames(15);  // 0.1 s into the way back
  EXPECT_NEAR(t->position().x, 0.5f, 1e-4f);
  Frames(5);
  EXPECT_EQ(t->position().x, 0.0f);
  // Forward, then the same marks in reverse; the turning point is passed once.
  EXPECT_EQ(log, (std::vector<std::string>{"0", "0.1", "end", "0.1", "0"}));

  log.clear();
  Transform* u = Make("U");
  Sequence::Create()
      .Append(Tween::MoveX(u, 1.0f, 0.2f).SetEase(Ease::Linear))
      .InsertCallback(0.0f, [&] { log.push_back("0"); })
      .SetLoops(3, LoopType::Restart);
  Frames(25);  // 0.1 s into the third round: jumped back and moving again
  EXPECT_NEAR(u->position().x, 0.5f, 1e-4f);
  EXPECT_EQ(log.size(), 3u);
  Frames(5);
  EXPECT_EQ(u->position().x, 1.0f);
}

TEST_F(TweenSequenceTest, NestedSequencesAndDelays) {
  Transform* t = Make();
  std::vector<std::string> log;
  Sequence inner = Sequence::Create()
                       .Append(Tween::MoveX(t, 1.0f, 0.2f).SetEase(Ease::Linear))
                       .AppendCallback([&] { log.push_back("inner"); });
  Sequence outer = Sequence::Create()
                       .Append(Tween::MoveY(t, 1.0f, 0.2f).SetEase(Ease::Linear).SetDelay(0.1f))
                       .Append(inner)
                       .AppendCallback([&] { log.push_back("outer"); });
  EXPECT_FLOAT_EQ(outer.Duration(), 0.5f);
  Frames(5);
  EXPECT_EQ(t->position(), Vector3(0, 0, 0));  // the nested delay holds
  Frames(10);
  EXPECT_EQ(t->position(), Vector3(0, 1, 0));
  EXPECT_TRUE(log.empty());
  Frames(5);
  EXPECT_NEAR(t->position().x, 0.5f, 1e-4f);
  inner.Kill();  // nested: only the outer sequence controls it
  inner.Pause();
  Frames(5);
  EXPECT_EQ(t->position(), Vector3(1, 1, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(TweenSequenceTest, TimeScaleZeroWithAnUnscaledSequence) {
  Transform* needle = Make("Needle");
  Time::SetTimeScale(0.0f);
  Sequence::Create()
      .Append(Tween::LocalRotate(needle, {0, 0, -30}, 0.5f))
      .Join(Tween::Scale(needle, 1.1f, 0.02f))
      .Insert(0.05f, Tween::Scale(needle, 1.0f, 0.02f))
      .SetUpdate(true);
  Frames(2);
  EXPECT_NEAR(needle->localScale().x, 1.1f, 1e-4f);
  Frames(30);
  EXPECT_EQ(needle->localScale(), Vector3(1, 1, 1));
  EXPECT_NEAR(Mathf::DeltaAngle(needle->localEulerAngles().z, -30.0f), 0.0f, 1e-2f);
}

TEST_F(TweenSequenceTest, KillCompleteAndRestart) {
  Transform* t = Make();
  std::vector<std::string> log;
  Sequence s = Sequence::Create()
                   .Append(Tween::MoveX(t, 1.0f, 0.2f))
                   .AppendCallback([&] { log.push_back("cb"); })
                   .Append(Tween::MoveY(t, 1.0f, 0.2f))
                   .SetAutoKill(false)
                   .OnComplete([&] { log.push_back("complete"); });
  Frames(3);
  s.Complete();  // jumps to the end; callbacks on the way are skipped unless asked for
  EXPECT_EQ(t->position(), Vector3(1, 1, 0));
  EXPECT_EQ(log, std::vector<std::string>{"complete"});
  s.Restart();
  EXPECT_EQ(t->position(), Vector3(0, 0, 0));
  Frames(3);
  s.Complete(true);
  EXPECT_EQ(log, (std::vector<std::string>{"complete", "cb", "complete"}));
  s.Restart();
  Frames(3);
  s.Kill();
  const Vector3 at = t->position();
  Frames(20);
  EXPECT_EQ(t->position(), at);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenSequenceTest, DiesWithAnyNestedTargetBeforeLaterCallbacks) {
  // The car is removed while its hit sequence runs: nothing of the sequence may run after,
  // neither on the next frame nor when game code completes it by hand.
  Transform* car = Make("Car");
  Transform* other = Make("Other");
  int calls = 0;
  auto build = [&] {
    return Sequence::Create()
        .Append(Tween::MoveX(car, 1.0f, 0.2f))
        .Join(Tween::MoveX(other, 1.0f, 0.2f))
        .AppendInterval(1.0f)
        .AppendCallback([&] {
          (void)car->position();  // on freed memory the address sanitizer would say so
          ++calls;
        })
        .OnComplete([&] { ++calls; })
        .OnKill([&] { ++calls; });
  };
  Sequence byRunner = build();
  Sequence byHand = build();
  Frames(15);  // the moves are done; the interval runs
  Destroy(car->gameObject());
  Frames(1);  // gone at the end of this frame, after the tweens ran
  EXPECT_TRUE(byHand.IsActive());
  byHand.Complete(true);
  byHand.Kill(true);
  EXPECT_FALSE(byHand.IsActive());
  Frames(100);
  EXPECT_FALSE(byRunner.IsActive());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(other->position().x, 1.0f);
}

TEST_F(TweenSequenceTest, RefusesTweensItCannotOwn) {
  LogCapture log;
  Transform* t = Make();
  Tween running = Tween::MoveX(t, 1.0f, 1.0f);
  Frames(1);
  Sequence s = Sequence::Create().Append(running).Append(Tween::MoveY(t, 1.0f, 0.5f).SetLoops(-1));
  EXPECT_TRUE(log.Contains("cannot go into a sequence"));
  EXPECT_TRUE(log.Contains("cannot loop for ever"));
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
  EXPECT_TRUE(running.IsPlaying());  // still its own
  Frames(1);
  s.Append(Tween::MoveZ(t, 1.0f, 0.5f));  // too late: it runs
  EXPECT_TRUE(log.Contains("cannot change once it has started"));
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
}

TEST_F(TweenSequenceTest, CallbacksMayStopOrRestartTheSequenceMidWay) {
  Transform* t = Make();
  std::vector<std::string> log;
  Sequence s;
  s = Sequence::Create()
          .Append(Tween::MoveX(t, 1.0f, 0.2f).SetEase(Ease::Linear))
          .AppendCallback([&] {
            log.push_back("first");
            if (log.size() == 1) s.Restart();  // once: the whole thing again from the start
          })
          .Append(Tween::MoveY(t, 1.0f, 0.2f))
          .AppendCallback([&] {
            log.push_back("second");
            s.Kill();
          })
          .AppendCallback([&] { log.push_back("never"); });
  Frames(1, 0.3f);  // one long frame runs into the restart
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_EQ(t->position(), Vector3(0, 0, 0));
  Frames(1, 0.3f);
  Frames(1, 0.3f);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "second"}));
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(t->position(), Vector3(1, 1, 0));
}
