// The stage list's rules on small tables: the next main mission, the side-mission order that
// lasts until a win, the crush cooldown and its read-outs, and the start checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfigClass.h"
#include "screens/StageSelectRules.h"

using namespace fr;
using R = StageSelectRules;

namespace {
std::shared_ptr<ConfigStage> Stage(const std::string& id, const std::string& type, const std::string& difficulty = "0",
                                   const std::string& map = "city_harbor") {
  auto s = std::make_shared<ConfigStage>();
  s->id = id;
  s->type = type;
  s->difficulty = difficulty;
  s->map = map;
  return s;
}

R::Stages Table(const std::vector<std::shared_ptr<ConfigStage>>& rows) {
  R::Stages t;
  for (const auto& r : rows) t.TryAdd(ConfigClass::Text(r->id), r);
  return t;
}

std::string IdOf(const std::shared_ptr<ConfigStage>& s) { return s ? ConfigClass::Text(s->id) : "none"; }
}  // namespace

TEST(StageSelectRules, TheNextMainMissionIsTheFirstUnwonMainStageInTableOrder) {
  // Table order is not id order: "3" comes before "2" in the file.
  const auto stages = Table({Stage("10000", "0"), Stage("1", "1"), Stage("3", "1"), Stage("101", "2"), Stage("2", "1"),
                             Stage("10001", "3"), Stage("111", "1")});
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int32_t>> proc;
    bool debug;
    std::string next;
  };
  const std::vector<Case> cases = {
      {"fresh profile", {{"1", 0}, {"3", 0}, {"2", 0}, {"111", 0}}, false, "1"},
      {"first won", {{"1", 1}, {"3", 0}, {"2", 0}, {"111", 0}}, false, "3"},
      {"table order, not id order", {{"1", 1}, {"3", 1}, {"2", 0}, {"111", 0}}, false, "2"},
      {"a side or crush stage is never the main mission", {{"1", 1}, {"3", 1}, {"2", 1}, {"111", 0}, {"101", 0}}, false, "111"},
      {"every main mission won", {{"1", 1}, {"3", 1}, {"2", 1}, {"111", 1}}, false, "none"},
      {"a main stage missing from the profile counts as not won", {{"1", 1}, {"2", 0}, {"111", 0}}, false, "3"},
      {"debug always offers 111", {{"1", 0}, {"3", 0}, {"2", 0}, {"111", 1}}, true, "111"},
  };
  for (const auto& c : cases) {
    R::Progress proc;
    for (const auto& [k, v] : c.proc) proc.TryAdd(k, v);
    EXPECT_EQ(IdOf(R::NextMainStage(stages, proc, c.debug)), c.next) << c.what;
  }
  // Debug with a table that has no stage 111: no main button rather than some other stage.
  EXPECT_EQ(IdOf(R::NextMainStage(Table({Stage("1", "1")}), R::Progress{}, true)), "none");
}

TEST(StageSelectRules, TheSideMissionOrderIsDrawnOnceAndKeptUntilItIsEmptied) {
  const auto stages = Table({Stage("1", "1"), Stage("101", "2"), Stage("102", "2"), Stage("10001", "3"),
                             Stage("103", "2"), Stage("104", "2")});
  int shuffles = 0;
  std::vector<std::string> seen;
  const R::Shuffle reverse = [&](const std::vector<std::string>& keys) {
    ++shuffles;
    seen = keys;
    return std::vector<std::string>(keys.rbegin(), keys.rend());
  };
  std::vector<std::string> order;
  EXPECT_EQ(R::SideMissionOrder(stages, order, reverse), (std::vector<std::string>{"104", "103", "102", "101"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"101", "102", "103", "104"}));  // only type 2, in table order
  EXPECT_EQ(order, (std::vector<std::string>{"104", "103", "102", "101"}));
  // Later visits reuse the stored order; the shuffle does not run again.
  const R::Shuffle never = [&](const std::vector<std::string>&) {
    ++shuffles;
    return std::vector<std::string>{};
  };
  for (int visit = 0; visit < 3; ++visit)
    EXPECT_EQ(R::SideMissionOrder(stages, order, never), (std::vector<std::string>{"104", "103", "102", "101"}));
  EXPECT_EQ(shuffles, 1);
  // A side mission won empties the list: the next visit draws a new order.
  order.clear();
  const R::Shuffle rotate = [&](const std::vector<std::string>& keys) {
    ++shuffles;
    std::vector<std::string> r(keys.begin() + 1, keys.end());
    r.push_back(keys.front());
    return r;
  };
  EXPECT_EQ(R::SideMissionOrder(stages, order, rotate), (std::vector<std::string>{"102", "103", "104", "101"}));
  EXPECT_EQ(shuffles, 2);
  // An id the table does not hold is not shown, and stays in the stored order.
  order = {"102", "999", "101"};
  EXPECT_EQ(R::SideMissionOrder(stages, order, never), (std::vector<std::string>{"102", "101"}));
  EXPECT_EQ(order.size(), 3u);
  // No side missions at all: nothing to show, and nothing breaks.
  std::vector<std::string> none;
  EXPECT_TRUE(R::SideMissionOrder(Table({Stage("1", "1")}), none, reverse).empty());
}

TEST(StageSelectRules, TheCrushStageOpensExactlyThreeHoursAfterTheLastCrushStart) {
  const int64_t last = 1'800'000'000;
  struct Case {
    int64_t now;
    int64_t remain;
    std::string readout;
  };
  const std::vector<Case> cases = {
      {last, 10800, "3:00:00"},
      {last + 1, 10799, "2:59:59"},
      {last + 3291, 7509, "2:05:09"},
      {last + 10799, 1, "0:00:01"},
      {last + 10800, 0, "1/1"},
      {last + 10801, 0, "1/1"},
      {last - 5000, 10800, "3:00:00"},  // clock set back: never longer than the cooldown
  };
  for (const auto& c : cases) {
    EXPECT_EQ(R::CryshRemain(c.now, last), c.remain) << c.now - last;
    EXPECT_EQ(R::CryshReadout(R::CryshRemain(c.now, last)), c.readout) << c.now - last;
  }
  // A never-played profile (0) and damaged stamps far apart do not overflow.
  EXPECT_EQ(R::CryshRemain(last, 0), 0);
  EXPECT_EQ(R::CryshRemain(std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()), 0);
  EXPECT_EQ(R::CryshRemain(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()), 10800);
  // The alert has no leading zeros; the read-out pads minutes and seconds.
  EXPECT_EQ(R::CryshAlert(7509), "2:5:9  left until the next opening.");
  EXPECT_EQ(R::CryshAlert(10800), "3:0:0  left until the next opening.");
}

TEST(StageSelectRules, AStartIsRefusedWithoutAStageWithoutFuelOrDuringTheCooldown) {
  const auto main = Stage("5", "1");
  const auto crush = Stage("10001", "3");
  const auto notQuiteCrush = Stage("10002", "03");  // the crush test is on the text "3"
  struct Case {
    const char* what;
    const ConfigStage* stage;
    int32_t power;
    int64_t remain;
    bool debug;
    std::string refusal;
  };
  const std::string cooling = "0:0:1  left until the next opening.";
  const std::vector<Case> cases = {
      {"no stage chosen", nullptr, 5, 0, false, "Please choose a stage first."},
      {"no stage chosen, debug", nullptr, 5, 0, true, "Please choose a stage first."},
      {"no fuel", main.get(), 0, 0, false, "Not enough fuel,5 minute Recovery 1 Point."},
      {"negative fuel", main.get(), -3, 0, false, "Not enough fuel,5 minute Recovery 1 Point."},
      {"one fuel starts even a dearer stage", main.get(), 1, 0, false, ""},
      {"main stage ignores the cooldown", main.get(), 5, 100, false, ""},
      {"crush cooling down", crush.get(), 5, 1, false, cooling},
      {"crush open", crush.get(), 5, 0, false, ""},
      {"crush without fuel is refused for the fuel", crush.get(), 0, 0, false, "Not enough fuel,5 minute Recovery 1 Point."},
      {"type 03 is not the crush stage", notQuiteCrush.get(), 5, 1, false, ""},
      {"debug skips fuel and cooldown", crush.get(), 0, 9000, true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(R::StartRefusal(c.stage, c.power, c.remain, c.debug), c.refusal) << c.what;
}

TEST(StageSelectRules, DifficultyAndMapChecks) {
  struct Case {
    const char* text;
    int32_t index;
  };
  for (const Case& c : std::vector<Case>{{"", -1}, {"0", 0}, {"2", 2}, {"3", -1}, {"-1", -1}, {"hard", -1}})
    EXPECT_EQ(R::DifficultyOf(*Stage("1", "2", c.text)), c.index) << '"' << c.text << '"';
  const auto shipped = [](const std::string& name) { return name == "city_harbor"; };
  EXPECT_TRUE(R::MapShipped(*Stage("1", "1", "0", "city_harbor"), shipped));
  EXPECT_FALSE(R::MapShipped(*Stage("1", "1", "0", "city_moon"), shipped));
  EXPECT_FALSE(R::MapShipped(*Stage("1", "1", "0", ""), shipped));
}
