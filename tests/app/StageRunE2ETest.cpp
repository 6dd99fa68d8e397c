// `farerush --headless --stage ID --script FILE` on the real maps and tables.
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
class StageRunE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "fr_stagerun_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Script(const std::string& text) {
    const std::string p = dir_ + "/script.jsonl";
    std::ofstream(p) << text;
    return p;
  }
  // Runs and returns the JSON lines of stdout (log lines on stderr are dropped).
  std::vector<json> Events(const std::string& args, int* code = nullptr) {
    auto r = Launch(args + " --data-dir " + dir_ + " 2>/dev/null");
    if (code) *code = r.code;
    std::vector<json> out;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] != '{') continue;
      json j = json::parse(line, nullptr, false);
      if (!j.is_discarded()) out.push_back(j);
    }
    return out;
  }
  static const json* First(const std::vector<json>& ev, const std::string& kind, const std::string& key = "",
                           const std::string& value = "") {
    for (const auto& e : ev) {
      if (e.value("event", "") == kind && (key.empty() || e.value(key, json()).dump() == value)) return &e;
    }
    return nullptr;
  }
  std::string dir_;
};
}  // namespace

TEST_F(StageRunE2E, AStageWaitsBoostsDrivesChangesLaneAndCrossesIntoTheNextRoad) {
  const std::string script = Script(
      "{\"t\": 8.0, \"send\": \"ChangeLine\", \"args\": [true, false]}\n"
      "# a comment line\n"
      "{\"t\": 11.0, \"send\": \"ChangeLine\", \"args\": [false, false]}\n");
  int code = -1;
  const auto ev = Events("--headless --stage 1 --script " + script + " --frames 1100", &code);
  ASSERT_EQ(code, 0);
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.front().value("event", ""), "stage");
  EXPECT_EQ(ev.front().value("map", ""), "city_harbor");
  // Waits braked until the boost at 5 s, moving two seconds later.
  const json* wait = First(ev, "state", "state", "\"Wait\"");
  const json* boost = First(ev, "state", "state", "\"Boost\"");
  const json* moving = First(ev, "state", "state", "\"Moving\"");
  ASSERT_TRUE(wait && boost && moving);
  EXPECT_NEAR(boost->value("t", 0.0), 5.0, 0.1);
  EXPECT_NEAR(moving->value("t", 0.0), 7.0, 0.1);
  // The HUD heard the boost: the countdown with the trip distance, the start signal, distances.
  const json* timing = First(ev, "hud", "type", "\"Timing\"");
  ASSERT_NE(timing, nullptr);
  EXPECT_NE(timing->value("text", "").find("m&1"), std::string::npos);
  EXPECT_NE(First(ev, "hud", "type", "\"SetGo\""), nullptr);
  EXPECT_NE(First(ev, "hud", "type", "\"SetDistance\""), nullptr);
  // Both lane changes were taken and finished, each onto the lane beside.
  int starts = 0, ends = 0;
  for (const auto& e : ev) {
    starts += e.value("event", "") == "laneChangeStart";
    ends += e.value("event", "") == "laneChangeEnd";
  }
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(ends, 2);
  // Through the first crossing onto the next road of the city.
  std::vector<std::string> roads;
  for (const auto& e : ev) {
    if (e.value("event", "") == "road" && (roads.empty() || roads.back() != e.value("road", ""))) roads.push_back(e.value("road", ""));
  }
  ASSERT_GE(roads.size(), 2u);
  EXPECT_EQ(roads[0], "road_4");
  EXPECT_NE(roads[1], roads[0]);
  const json& sum = ev.back();
  EXPECT_EQ(sum.value("event", ""), "summary");
  EXPECT_EQ(sum.value("frames", 0), 1100);
  EXPECT_GT(sum.value("distance", 0.0), 200.0);
  EXPECT_GT(sum.value("speed", 0.0), 10.0);
  // The same run again gives the same events: the fixed clock and seeded physics replay it.
  EXPECT_EQ(Events("--headless --stage 1 --script " + script + " --frames 1100"), ev);
}

TEST_F(StageRunE2E, BadStagesAndScriptsAreRefusedWithExitCode2) {
  int code = 0;
  Events("--headless --stage 4242", &code);
  EXPECT_EQ(code, 2);
  Events("--headless --stage 1 --script " + Script("{\"t\": \"soon\", \"send\": \"Boost\"}\n"), &code);
  EXPECT_EQ(code, 2);
  Events("--headless --stage 1 --script " + dir_ + "/missing.jsonl", &code);
  EXPECT_EQ(code, 2);
}

TEST_F(StageRunE2E, ScriptsSendOnlyThePlayersActionsAndHearWhetherEachWasTaken) {
  // Anything but the player's moves, or a move with the wrong arguments, is refused before the
  // run starts, naming the line.
  struct Bad {
    const char* line;
    const char* says;
  };
  const Bad bad[] = {
      {"{\"t\": 8, \"send\": \"SetTimeScale\", \"args\": [20]}", "\"SetTimeScale\" is not a player action"},
      {"{\"t\": 8, \"send\": \"InitStartPosition\"}", "\"InitStartPosition\" is not a player action"},
      {"{\"t\": 8, \"send\": \"ChangeLine\", \"args\": [true]}", "\"ChangeLine\" takes 2 true/false arguments"},
      {"{\"t\": 8, \"send\": \"TurnBack\", \"args\": [1]}", "\"TurnBack\" takes no arguments"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.line);
    const std::string file = Script(std::string("{\"t\": 8, \"send\": \"SpeedUp\"}\n") + b.line + "\n");
    auto r = Launch("--headless --stage 1 --script " + file + " --data-dir " + dir_);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("script.jsonl:2: " + std::string(b.says)), std::string::npos) << r.out;
  }

  // Each action sent says whether it was taken, and why not.
  const auto ev = Events("--headless --stage 1 --frames 500 --script " +
                         Script("{\"t\": 1.0, \"send\": \"ChangeLine\", \"args\": [true, false]}\n"
                                "{\"t\": 7.6, \"send\": \"SpeedUp\"}\n"
                                "{\"t\": 8.0, \"send\": \"ChangeLine\", \"args\": [true, false]}\n"
                                "{\"t\": 8.1, \"send\": \"TurnBack\"}\n"
                                "{\"t\": 8.2, \"send\": \"CancelDrift\"}\n"));
  std::vector<const json*> sends;
  for (const auto& e : ev) {
    if (e.value("event", "") == "send") sends.push_back(&e);
  }
  ASSERT_EQ(sends.size(), 5u);
  struct Want {
    bool accepted;
    const char* why;
  };
  const Want want[] = {{false, "the taxi is waiting at the start"},
                       {false, "the nitro gauge is not full"},
                       {true, ""},
                       {false, "a lane change is under way"},
                       {false, "no drift is held"}};
  for (size_t i = 0; i < sends.size(); ++i) {
    SCOPED_TRACE(sends[i]->dump());
    EXPECT_EQ(sends[i]->value("accepted", !want[i].accepted), want[i].accepted);
    EXPECT_EQ(sends[i]->value("refused", ""), want[i].why);
    EXPECT_FALSE(sends[i]->contains("received"));
  }
}
