// The shipped tables (as the build converted them into <build>/assets/Config) against what the
// game code expects of them and against the map list assets/maps.json.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/ConfigCar.h"
#include "core/ConfigNpcLine.h"
#include "core/ConfigQuest.h"
#include "core/ConfigStage.h"
#include "core/nrbf/ConfigCodec.h"
#include "support/ShippedTables.h"
#include "driving/PlayerDrive.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace fr {
namespace {

// Parts come back in order and inner empty ones are kept, but std::getline gives nothing after a
// trailing separator: "a||b" yields three parts, "1,0," only two, and an empty string none. The
// size checks in the tests below count on this.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, sep);) out.push_back(part);
  return out;
}

// Text that does not parse marks the test as failed without stopping it, so callers carry on with
// whatever v holds. EXPECT is used because gtest's ASSERT macros cannot return from a function
// with a result.
int Int(const ConfigString& s) {
  std::int32_t v = 0;
  EXPECT_TRUE(ConfigClass::TryParseInt32(ConfigClass::Text(s), v)) << "\"" << ConfigClass::Text(s) << "\"";
  return v;
}

json Maps() {
  std::ifstream in(fs::path(FR_SOURCE_DIR) / "assets/maps.json");
  return json::parse(in);
}

// The result points into the caller's document, so maps must stay alive and unchanged while it is
// used. An unknown name gives null, which the callers assert on before they dereference.
const json* FindMap(const json& maps, const std::string& name) {
  for (const json& m : maps["maps"])
    if (m["name"] == name) return &m;
  return nullptr;
}

TEST(ShippedTablesE2ETest, CarsHaveConsecutiveLevelsThatGetBetter) {
  auto cars = fr::test::LoadShippedTable<ConfigCar>("ConfigCar");
  std::vector<std::string> ids;
  // Holds plain pointers to rows that cars owns, so cars has to outlive it.
  std::map<std::string, std::vector<const ConfigCar*>> levels;
  for (const auto& c : cars) {
    // ids keeps the order of first appearance, which the map cannot supply: it sorts its keys as
    // text and would put "10" before "2".
    if (levels.find(*c->id) == levels.end()) ids.push_back(*c->id);
    levels[*c->id].push_back(c.get());
  }
  ASSERT_GE(ids.size(), 4u);
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(ids[i], std::to_string(i)) << "car ids are 0, 1, 2, ... in file order";
    // A car's rows stay in file order, so a level 2 row placed ahead of level 1 fails at k = 0,
    // where lv has to be 1.
    const auto& lv = levels[ids[i]];
    ASSERT_GE(lv.size(), 5u);
    for (size_t k = 0; k < lv.size(); ++k) {
      EXPECT_EQ(lv[k]->lv, static_cast<int>(k + 1));
      // Each stat divided by its full-scale value may reach 1 but not pass it: a maxspeed of 35 is
      // accepted, 36 is not.
      EXPECT_LE(lv[k]->maxspeed / 35.0f, 1.0f);
      EXPECT_LE(lv[k]->accel / 10.0f, 1.0f);
      EXPECT_LE(lv[k]->boost / 5.0f, 1.0f);
      // Only the first level of the first car may cost nothing, since its bound of -1 lets a price
      // of 0 through. Every other row needs a price above 0.
      EXPECT_GT(lv[k]->price, k == 0 && i == 0 ? -1.0f : 0.0f);
      if (k > 0) {
        EXPECT_GT(lv[k]->maxspeed, lv[k - 1]->maxspeed);
        EXPECT_GT(lv[k]->accel, lv[k - 1]->accel);
        // ... and the taxi gets off the line quicker with every level.
        EXPECT_LT(PlayerDrive::AccelSmoothingTime(lv[k]->accel), PlayerDrive::AccelSmoothingTime(lv[k - 1]->accel));
        EXPECT_GT(lv[k]->boost, lv[k - 1]->boost);
      }
    }
  }
}

TEST(ShippedTablesE2ETest, StagesMatchTheMaps) {
  json maps = Maps();
  auto stages = fr::test::LoadShippedTable<ConfigStage>("ConfigStage");
  std::set<std::string> ids;
  int mains = 0, sides = 0;
  for (const auto& s : stages) {
    const std::string id = ConfigClass::Text(s->id);
    SCOPED_TRACE("stage " + id);
    EXPECT_TRUE(ids.insert(id).second);
    // An id such as "010" would parse to 10 and come back as "10", which no longer matches the
    // text in the table.
    EXPECT_EQ(std::to_string(Int(s->id)), id) << "ids survive the number round trip of stage selection";
    const std::string type = ConfigClass::Text(s->type);
    mains += type == "1";
    sides += type == "2";
    const json* m = FindMap(maps, ConfigClass::Text(s->map));
    ASSERT_NE(m, nullptr) << "map " << ConfigClass::Text(s->map);
    const json& starts = (*m)["startMarkers"];
    const json& ends = (*m)["endMarkers"];
    int guests = Int(s->guest_num);
    EXPECT_GE(guests, 1);
    EXPECT_LE(guests, 3);
    // Marker numbers count from 1 while the JSON arrays count from 0, so goal 3 reads ends[2]. The
    // range checks are ASSERTs because the lookups below would otherwise index outside the arrays.
    int start = Int(s->guest1_start), goal = Int(s->guest1_goal);
    ASSERT_GE(start, 1);
    ASSERT_LE(start, static_cast<int>(starts.size()));
    ASSERT_GE(goal, 1);
    ASSERT_LE(goal, static_cast<int>(ends.size()));
    EXPECT_EQ(s->guset1_roadid, starts[start - 1]["road"].get<std::string>());
    EXPECT_EQ(s->guest1_goal_roadid, ends[goal - 1]["road"].get<std::string>());
    EXPECT_EQ(s->guest1_goal_name, ends[goal - 1]["name"].get<std::string>());
    // Passenger n + 1 goes to end marker n.
    if (guests >= 2) {
      // The second passenger goes to ends[0], so a first goal of 1 would send two passengers to
      // the same marker. Added time must be positive when another leg follows.
      EXPECT_NE(goal, 1);
      EXPECT_EQ(s->guest2_goal_roadid, ends[0]["road"].get<std::string>());
      EXPECT_GT(Int(s->guest1_addtime), 0);
    }
    // A third passenger takes ends[1] as well. Together with the check above, this leaves marker 3
    // or higher for the first passenger.
    if (guests >= 3) {
      EXPECT_NE(goal, 2);
      EXPECT_EQ(s->guest3_goal_roadid, ends[1]["road"].get<std::string>());
      EXPECT_GT(Int(s->guest2_addtime), 0);
    }
    float time = 0;
    EXPECT_TRUE(ConfigClass::TryParseSingle(ConfigClass::Text(s->time), time));
    EXPECT_GT(time, 0);
    // The first three numbers must fall strictly, and the third may be 0: "90|60|30|5" passes,
    // "90|90|30|5" does not.
    auto rank = Split(ConfigClass::Text(s->rank), '|');
    ASSERT_EQ(rank.size(), 4u);
    EXPECT_GT(Int(rank[0]), Int(rank[1]));
    EXPECT_GT(Int(rank[1]), Int(rank[2]));
    EXPECT_GE(Int(rank[2]), 0);
    // The value is not compared with anything; the call is there for the parse check inside Int.
    Int(rank[3]);
    // Entries are separated by '|' and each is a pair joined by ':', so "0:150|1:2" gives the
    // pairs 0:150 and 1:2.
    auto reward = Split(ConfigClass::Text(s->reward), '|');
    ASSERT_FALSE(reward.empty());
    EXPECT_EQ(Split(reward[0], ':').at(0), "0") << "the first reward is the coins paid";
    for (const auto& r : reward) EXPECT_EQ(Split(r, ':').size(), 2u);
    EXPECT_GE(Int(s->expend), 0);
    // An empty difficulty is allowed; one that is filled in must be 0, 1 or 2.
    if (!ConfigClass::IsNullOrEmpty(s->difficulty)) {
      EXPECT_GE(Int(s->difficulty), 0);
      EXPECT_LE(Int(s->difficulty), 2);
    }
    if (id == "10000") {
      EXPECT_EQ(s->map, "super_neo4_3");
    }
    if (id == "10001") {
      EXPECT_EQ(s->type, "3");
    }
  }
  // The checks on these two ids inside the loop run only if their rows exist, so their presence
  // has to be tested separately.
  EXPECT_TRUE(ids.count("10000") && ids.count("10001"));
  EXPECT_GE(mains, 12);
  EXPECT_GE(sides, 6);
}

TEST(ShippedTablesE2ETest, QuestsUseGoalsThatAdvance) {
  std::set<std::string> stageIds;
  for (const auto& s : fr::test::LoadShippedTable<ConfigStage>("ConfigStage")) stageIds.insert(*s->id);
  auto quests = fr::test::LoadShippedTable<ConfigQuest>("ConfigQuest");
  EXPECT_GE(quests.size(), 20u);
  std::set<std::string> ids;
  // All ids are gathered before any quest is checked, so front may name a quest that comes later
  // in the file.
  for (const auto& q : quests) ids.insert(*q->id);
  EXPECT_EQ(ids.size(), quests.size());
  std::set<int> goalTypes, types;
  for (const auto& q : quests) {
    SCOPED_TRACE("quest " + *q->id);
    types.insert(Int(q->type));
    // A goal is three numbers: kind, parameter and a count above 0. "1,0,1" is kind 1 with
    // parameter 0 and count 1.
    auto goal = Split(ConfigClass::Text(q->type2), ',');
    ASSERT_EQ(goal.size(), 3u);
    int kind = Int(goal[0]), param = Int(goal[1]);
    goalTypes.insert(kind);
    EXPECT_TRUE(kind == 1 || kind == 3 || kind == 4) << "goal type " << kind << " never advances";
    // Parameter 0 skips the stage lookup. Any other value is looked up as text, so it must be
    // spelled exactly like the stage id.
    if (kind == 1 && param != 0) {
      EXPECT_TRUE(stageIds.count(goal[1]));
    }
    if (kind == 3) {
      EXPECT_TRUE(param == 1 || param == 2);
    }
    EXPECT_GT(Int(goal[2]), 0);
    // Pairs are joined by ',' here, unlike the ':' in stage rewards: "0,150|1,2" holds two of
    // them.
    for (const auto& r : Split(ConfigClass::Text(q->reward), '|')) {
      auto kv = Split(r, ',');
      ASSERT_EQ(kv.size(), 2u);
      EXPECT_TRUE(kv[0] == "0" || kv[0] == "1");
      EXPECT_GT(Int(kv[1]), 0);
    }
    EXPECT_TRUE(q->front == "0" || ids.count(*q->front));
  }
  // Comparing whole sets works both ways: an unexpected value fails, and so does an expected one
  // that no quest uses.
  EXPECT_EQ(types, (std::set<int>{0, 1}));
  EXPECT_EQ(goalTypes, (std::set<int>{1, 3, 4}));
}

TEST(ShippedTablesE2ETest, TrafficLinesCoverEveryMap) {
  json maps = Maps();
  auto lines = fr::test::LoadShippedTable<ConfigNpcLine>("ConfigNpcLine");
  std::set<std::string> keys, mapsWithLines;
  for (const auto& l : lines) {
    const std::string map = ConfigClass::Text(l->map), id = ConfigClass::Text(l->id);
    // The key joins map and id, so the same line id may appear on several maps but only once on
    // each.
    EXPECT_TRUE(keys.insert(map + "&" + id).second) << map << "&" << id;
    mapsWithLines.insert(map);
    const json* m = FindMap(maps, map);
    ASSERT_NE(m, nullptr) << map;
    bool car = id.find("npccar") != std::string::npos;
    bool found = false;
    for (const json& line : (*m)[car ? "carLines" : "peopleLines"]) {
      if (line["name"] != id) continue;
      found = true;
      // Car lines must match both numbers one by one. For people lines only the sum counts, so 2
      // and 3 match a count of 5.
      if (car) {
        EXPECT_EQ(Int(l->num1), line["num1"].get<int>());
        EXPECT_EQ(Int(l->num2), line["num2"].get<int>());
        EXPECT_GE(line["minWaypoints"].get<int>(), 7) << "coins need waypoints 0, 3 and 6";
      } else {
        EXPECT_EQ(Int(l->num1) + Int(l->num2), line["count"].get<int>());
      }
    }
    EXPECT_TRUE(found) << map << " has no line " << id;
  }
  // The loop above goes from table to maps; this is the reverse direction and catches a map that
  // has no row at all.
  for (const json& m : maps["maps"]) EXPECT_TRUE(mapsWithLines.count(m["name"].get<std::string>())) << m["name"];
}

}  // namespace
}  // namespace fr
