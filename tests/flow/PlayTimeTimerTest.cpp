/*
 * Steps the game world by hand through a first launch and checks the play-time countdown and the
 * analytics events it queues. Events go to a queue file in a temporary folder, and reading them
 * back stops the analytics client, so it must be started again before the second launch is played.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameDataFixture.h"
#include "flow/GameAnalytics.h"
#include "flow/PlayTimeTimer.h"
#include "platform/Time.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/scene/World.h"

namespace fr {
namespace {

class PlayTimeTimerTest : public test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    FillDefaultTables();
  }
  // The time scale is global and a failed ASSERT can leave a test while it is 0, so it is put back
  // here.
  void TearDown() override {
    GameAnalytics::Stop();
    Time::SetTimeScale(1.0f);
    GameDataTest::TearDown();
  }
  // The small tolerance keeps rounding in the summed t from adding a step: 9.9 s at 0.1 s should
  // be 99 steps, not 100.
  static void Seconds(float s, float dt = 0.1f) {
    for (float t = 0; t < s - 1e-4f; t += dt) World::Get().Step(dt);
  }
  // "name=value" of every queued event, oldest first (the client is stopped to store them).
  std::vector<std::string> Queued() {
    GameAnalytics::Stop();
    std::FILE* f = std::tmpfile();
    EXPECT_GE(AnalyticsClient::Dump(GameAnalytics::QueuePath(events_.path()), f), 0);
    std::rewind(f);
    std::vector<std::string> out;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
      const auto j = nlohmann::json::parse(line);
      const auto& data = j.at("data");
      EXPECT_EQ(data.size(), 1u);
      // An entry reads like "time_10:time_10=10".
      out.push_back(j.at("name").get<std::string>() + ":" + data.begin().key() + "=" +
                    data.begin().value().get<std::string>());
    }
    std::fclose(f);
    return out;
  }
  test::TempDir events_;
};

TEST_F(PlayTimeTimerTest, TheFirstStartReportsTenMinutesAndASecondStartNothing) {
  GameAnalytics::Start(events_.path());
  PlayerPersistentData& p = PlayerPersistentData::Instance();
  p.PreLoad();
  p.Load();
  PlayTimeTimer* timer = PlayTimeTimer::StartOnFirstStart();
  ASSERT_NE(timer, nullptr);
  Seconds(9.9f);
  EXPECT_EQ(timer->appsTimes, 60);
  // This brings the total to about 10.1 s, just past the first ten-second mark, so the count drops
  // from 60 to 59.
  Seconds(0.2f);
  EXPECT_EQ(timer->appsTimes, 59);
  Time::SetTimeScale(0.0f);  // the game paused: the timer waits with it
  Seconds(30.0f);
  EXPECT_EQ(timer->appsTimes, 59);
  Time::SetTimeScale(1.0f);
  // The 59 remaining ticks need about 590 s, so 700 s runs the timer out.
  Seconds(700.0f);
  EXPECT_EQ(timer->appsTimes, 0);
  EXPECT_FALSE(timer->running());

  std::vector<std::string> want{"first_lunch:first_lunch=1", "first_start:first_start=1"};
  // Sixty marks, 10 to 600, follow the two launch events, 62 entries in all.
  for (int n = 10; n <= 600; n += 10) {
    const std::string t = "time_" + std::to_string(n);
    want.push_back(t + ":" + t + "=" + std::to_string(n));
  }
  EXPECT_EQ(Queued(), want);

  // The second start: the same queue file, nothing new in it.
  GameAnalytics::Start(events_.path());
  Relaunch();
  EXPECT_EQ(PlayTimeTimer::StartOnFirstStart(), nullptr);
  Seconds(30.0f);
  EXPECT_EQ(Queued(), want);
}

}  // namespace
}  // namespace fr
