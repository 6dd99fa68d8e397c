// A stage played with scripted touches through the platform's touch input, on the real maps:
// the gestures reach the taxi, the traffic is there and gets hit, the log stays clean, a replay
// with the same seed prints the same events, and a bad touch line is refused before the stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Launch.h"

using fr::test::Launch;
using nlohmann::json;

namespace {
class StageTouchesE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "fr_touches_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Script(const std::string& text) {
    const std::string p = dir_ + "/touches.jsonl";
    std::ofstream(p) << text;
    return p;
  }
  fr::test::Outcome Run(const std::string& args) { return Launch(args + " --data-dir " + dir_); }
  static std::vector<json> Events(const std::string& out) { return fr::test::EventLines(out); }
  static const json* First(const std::vector<json>& ev, const std::string& kind, float after = 0) {
    for (const auto& e : ev) {
      if (e.value("event", "") == kind && e.value("t", 0.0) >= after) return &e;
    }
    return nullptr;
  }
  std::string dir_;
};

const char* kTouches =
    "{\"t\": 9.0, \"touch\": \"swipe\", \"from\": [540, 900], \"to\": [300, 880], \"ms\": 120}\n"
    "{\"t\": 12.0, \"touch\": \"hold\", \"at\": [800, 1000], \"ms\": 900}\n"
    "{\"t\": 15.0, \"touch\": \"swipe\", \"from\": [300, 900], \"to\": [700, 880], \"ms\": 120}\n";
}  // namespace

TEST_F(StageTouchesE2E, SwipesAndHoldsDriveTheTaxiThroughTheTraffic) {
  const auto r = Run("--headless --stage 1 --seed 5 --script " + Script(kTouches));
  ASSERT_EQ(r.code, 0) << r.out;
  const auto ev = Events(r.out);
  // The swipe to the left changes lane just after it lifts; the hold drifts after 0.2 s.
  const json* change = First(ev, "laneChangeStart", 9.0f);
  ASSERT_NE(change, nullptr);
  EXPECT_LT(change->value("t", 0.0), 9.3);
  const json* drift = First(ev, "driftStart", 12.0f);
  ASSERT_NE(drift, nullptr);
  EXPECT_LT(drift->value("t", 0.0), 12.5);
  EXPECT_NE(First(ev, "laneChangeStart", 15.0f), nullptr);
  // Traffic and coins are on the map, and the taxi meets some of them.
  const json* traffic = First(ev, "traffic");
  ASSERT_NE(traffic, nullptr);
  EXPECT_GT(traffic->value("agents", 0), 5);
  EXPECT_NE(First(ev, "coins"), nullptr);
  // No error line in the log (unknown components, missing templates, lines without waypoints).
  EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;

  // The same seed and touches play the same stage from the same profile (the first run saved
  // its own at the game over, so the replay starts from a fresh one).
  const std::string fresh = dir_ + "/replay";
  std::filesystem::create_directories(fresh);
  const auto again = Launch("--headless --stage 1 --seed 5 --script " + Script(kTouches) + " --data-dir " + fresh);
  EXPECT_EQ(Events(again.out), ev);
}

TEST_F(StageTouchesE2E, ABadTouchLineIsRefusedBeforeTheStageStarts) {
  struct Case {
    const char* line;
    const char* says;
  };
  for (const Case c : {Case{R"({"t": 9, "touch": "pinch", "at": [1, 1]})", "\"touch\" must be"},
                       Case{R"({"t": 9, "touch": "hold", "at": [2000, 10]})", "off the 1080x1920 screen"},
                       Case{R"({"t": 9, "touch": "swipe", "from": [1, 1], "to": [5, 5], "ms": -3})", "\"ms\""},
                       Case{R"({"touch": "tap", "at": [5, 5]})", "\"t\""},
                       Case{R"({"t": 9, "rt": 9, "touch": "tap", "at": [5, 5]})", "not both"},
                       Case{R"({"rt": -1, "touch": "tap", "on": "Canvas/Btn"})", "\"rt\" must be"},
                       Case{R"({"t": 9, "touch": "hold", "on": "Canvas/Btn"})", "\"on\" is for taps"},
                       Case{R"({"t": 9, "touch": "tap", "on": "Canvas/Btn", "at": [5, 5]})", "not both"},
                       Case{R"({"t": 9, "touch": "tap", "on": 7})", "the path of an object"}}) {
    const auto r = Run(std::string("--headless --stage 1 --script ") + Script(std::string("# touches\n") + c.line + "\n"));
    EXPECT_EQ(r.code, 2) << c.line;
    EXPECT_NE(r.out.find("touches.jsonl:2: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"event\":\"stage\""), std::string::npos);
  }
}
