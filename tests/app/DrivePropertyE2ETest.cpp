// The drive stays sound whatever the player does: seeded random play on the shipped stages,
// judged on the taxi's trace (no jumps, no backward steps, no freezes, above the ground, finite
// numbers), and the plays that once broke it.
//
// Each map plays two of its stages with the random play of seeds 6 and 7 (seed 6 only under the
// address sanitizer); FR_DRIVE_SEED=N starts at seed N instead (other stages, other play), to
// explore beyond the fixed sample. The
// DISABLED_ sweeps are the long counts of scripts/drive-sweep.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <ostream>
#include <thread>
#include <map>
#include <string>
#include <vector>

#include "app/DriveTrace.h"
#include "app/TutorialLessons.h"
#include "support/TempDir.h"

using namespace fr::test;

namespace {

struct MapStages {
  const char* map;
  std::vector<const char*> stages;
};

// Every shipped stage, by map.
const std::vector<MapStages>& ShippedStages() {
  static const std::vector<MapStages> all = {
      {"super_neo4_3", {"10000"}},
      {"crush_ring", {"10001"}},
      {"city_harbor", {"1", "2", "3", "101", "102"}},
      {"city_downtown", {"4", "5", "6", "103", "104"}},
      {"city_hills", {"7", "8", "9", "105"}},
      {"city_outskirts", {"10", "11", "12", "106"}},
  };
  return all;
}

unsigned SampleSeed() {
  const char* s = std::getenv("FR_DRIVE_SEED");
  return s && *s ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : 6u;
}

// Two plays per map; one under the address sanitizer, whose runs are some five times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned kSeedsPerMap = 1;
#else
constexpr unsigned kSeedsPerMap = 2;
#endif

// When the taxi moves off: the boost ends 2 s after it starts (5 s in, 1 s in crush mode).
float MovingAt(const std::string& stage) { return stage == "10001" ? 3.0f : 7.0f; }

std::string MapOf(const std::string& events) {
  const auto at = events.find("\"map\":\"");
  if (at == std::string::npos) return "";
  const auto from = at + 7;
  return events.substr(from, events.find('"', from) - from);
}

void PrintTo(const MapStages& m, std::ostream* os) { *os << m.map; }

class DriveProperty : public ::testing::TestWithParam<MapStages> {
 protected:
  TempDir dir_;
};

}  // namespace

TEST_P(DriveProperty, RandomPlayKeepsTheDriveSound) {
  const MapStages& m = GetParam();
  for (unsigned seed = SampleSeed(); seed < SampleSeed() + kSeedsPerMap; ++seed) {
    const std::string stage = m.stages[seed % m.stages.size()];
    const float from = MovingAt(stage) + 0.3f;
    const auto script = RandomScript(seed * 31u + static_cast<unsigned>(std::stoul(stage)), from, from + 34.0f);
    // The tutorial stage holds the game for each lesson until its gesture: it is played by a
    // profile that has been through them (the stage's own locks still apply).
    std::string profile;
    if (stage == "10000") {
      profile = dir_.Join("tutorial.data");
      const std::string lessons = dir_.Write("lessons.jsonl", kTutorialLessons);
      ASSERT_EQ(Launch("--headless --stage 10000 --script " + lessons + " --data-dir " + profile).code, 0);
    }
    std::string events;
    const auto trace = RunTraced(dir_, stage, script, from + 36.0f, &events, profile);
    ASSERT_GT(trace.size(), 1500u) << "stage " << stage;
    EXPECT_EQ(MapOf(events), m.map) << "stage " << stage << " moved to another map; update the stage list";
    const auto faults = CheckTrace(trace);
    EXPECT_TRUE(faults.empty()) << "stage " << stage << ", seed " << seed << " (FR_DRIVE_SEED=" << SampleSeed()
                                << "):\n"
                                << Describe(faults) << "script:\n"
                                << ScriptText(script);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMap, DriveProperty, ::testing::ValuesIn(ShippedStages()),
                         [](const auto& info) { return std::string(info.param.map); });

// ---- Plays that broke the drive once --------------------------------------------------------

namespace {

struct Regression {
  const char* name;
  const char* stage;
  std::vector<TimedAction> script;
  float until;
};

void PrintTo(const Regression& r, std::ostream* os) { *os << r.name << " on stage " << r.stage; }

// `count` lane changes `every` seconds from `from`, alternating left and right.
std::vector<TimedAction> EveryLaneChange(float from, float every, int count) {
  std::vector<TimedAction> out;
  for (int i = 0; i < count; ++i) {
    out.push_back({from + every * static_cast<float>(i), "ChangeLine", i % 2 == 0 ? "[true, false]" : "[false, false]"});
  }
  return out;
}

}  // namespace

class DriveRegression : public ::testing::TestWithParam<Regression> {
 protected:
  TempDir dir_;
};

TEST_P(DriveRegression, StaysSound) {
  const Regression& r = GetParam();
  const auto trace = RunTraced(dir_, r.stage, r.script, r.until);
  ASSERT_GT(trace.size(), 100u);
  const auto faults = CheckTrace(trace);
  EXPECT_TRUE(faults.empty()) << r.name << " on stage " << r.stage << ":\n" << Describe(faults);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriveRegression,
    ::testing::Values(
        // A plain drive through the first crossings: the body used to be thrown up to 3 units
        // forward at every road end.
        Regression{"RoadEnd", "1", {}, 20.0f},
        // Turning back just after a crossing: the taxi stopped for good at the path's end.
        Regression{"TurnBackAfterCrossing", "1", {{9.2f, "TurnBack", ""}}, 15.0f},
        Regression{"TurnBackBeforeCrossing", "1", {{9.0f, "TurnBack", ""}}, 15.0f},
        // A left change in the last moments of a road into a three-way crossing froze midway.
        Regression{"LateChangeIntoThreeWay", "6", {{31.0f, "ChangeLine", "[true, false]"}}, 36.0f},
        Regression{"LateChangeIntoThreeWayCrush", "10001", {{28.4f, "ChangeLine", "[true, false]"}}, 33.0f},
        // A change every 1.3 s: joins behind the taxi after straight crossings (thrown back
        // 6 units), a reverse change on a road's last segment that did not move the taxi over
        // (it jumped a lane at the road end), and the jump onto the new path at each gesture.
        // Here too a big car the taxi hit head-on stood in its lane for good: the taxi coasted
        // on backward after each rebound and drove back and forth on the spot.
        Regression{"LaneChangeEvery1_3s", "1", EveryLaneChange(7.5f, 1.3f, 48), 71.0f},
        // Random plays (the property test's seeds 6 and 7 on these stages): a drift begun past
        // a crossing's middle turned the taxi about through a corner behind it; a small-car
        // punch at a road end pulled the taxi back to where the hit began.
        Regression{"DriftPastCrossingMiddle", "12", RandomScript(6u * 31u + 12u, 7.3f, 41.3f), 43.3f},
        Regression{"PunchAtRoadEnd", "106", RandomScript(7u * 31u + 106u, 7.3f, 41.3f), 43.3f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Sweeps (run by scripts/drive-sweep.sh; minutes, not part of CI) ---------------------------

namespace {

struct SweepRun {
  std::string stage;
  std::vector<TimedAction> script;
  float until = 0;
};

struct SweepCount {
  int runs = 0, frozen = 0, jumped = 0, backward = 0;
  void Add(const SweepCount& o) {
    runs += o.runs;
    frozen += o.frozen;
    jumped += o.jumped;
    backward += o.backward;
  }
};

// Plays the runs, four at a time, and returns the faults of each.
std::vector<std::vector<Fault>> PlayAll(const TempDir& dir, const std::vector<SweepRun>& runs) {
  std::vector<std::vector<Fault>> found(runs.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i; (i = next++) < runs.size();) found[i] = CheckTrace(RunTraced(dir, runs[i].stage, runs[i].script, runs[i].until));
  };
  std::vector<std::thread> pool;
  for (int k = 0; k < 4; ++k) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  return found;
}

// One counted case: the faults of `faults` inside [from, to).
SweepCount Count(const std::vector<Fault>& faults, float from, float to) {
  SweepCount c;
  c.runs = 1;
  for (const Fault& f : faults) {
    if (f.t < from || f.t >= to) continue;
    c.frozen |= f.kind == FaultKind::Stuck;
    c.jumped |= f.kind == FaultKind::Jump;
    c.backward |= f.kind == FaultKind::Backward;
  }
  return c;
}

void Report(const std::string& what, const SweepCount& c) {
  std::printf("%-44s runs %4d  frozen %4d  jumped %4d  backward %4d\n", what.c_str(), c.runs, c.frozen, c.jumped,
              c.backward);
  std::fflush(stdout);
}

// Times the taxi passes into another road on a plain drive.
std::vector<float> Crossings(const TempDir& dir, const std::string& stage, float until) {
  std::vector<float> out;
  const auto trace = RunTraced(dir, stage, {}, until);
  for (size_t i = 1; i < trace.size(); ++i) {
    if (trace[i].state != "Wait" && trace[i].road != trace[i - 1].road) out.push_back(trace[i].t);
  }
  return out;
}

std::vector<std::string> AllStages() {
  std::vector<std::string> out;
  for (const MapStages& m : ShippedStages()) out.insert(out.end(), m.stages.begin(), m.stages.end());
  return out;
}

}  // namespace

// Turn-backs from 0.5 s before to 1.0 s after every crossing of a plain 60 s drive.
TEST(DriveSweep, DISABLED_TurnBackAroundCrossings) {
  TempDir dir;
  for (const std::string stage : {"1", "10001"}) {
    std::vector<SweepRun> runs;
    for (float c : Crossings(dir, stage, 60.0f)) {
      for (int k = -5; k <= 10; ++k) {
        const float t = c + 0.1f * static_cast<float>(k);
        runs.push_back({stage, {{t, "TurnBack", ""}}, t + 6.0f});
      }
    }
    const auto found = PlayAll(dir, runs);
    SweepCount c;
    for (size_t i = 0; i < runs.size(); ++i) c.Add(Count(found[i], runs[i].script[0].t, 1e9f));
    Report("turn-back around crossings, stage " + stage, c);
  }
}

// A lane change every 1.3 s, alternating sides (one run starting left, one right); a fault
// counts for the change it follows.
TEST(DriveSweep, DISABLED_LaneChangeEvery1_3s) {
  TempDir dir;
  SweepCount total;
  for (const std::string& stage : AllStages()) {
    std::vector<SweepRun> runs;
    for (bool firstLeft : {true, false}) {
      std::vector<TimedAction> script;
      for (int i = 0; i < 30; ++i) {
        script.push_back({MovingAt(stage) + 0.5f + 1.3f * static_cast<float>(i), "ChangeLine",
                          (i % 2 == 0) == firstLeft ? "[true, false]" : "[false, false]"});
      }
      runs.push_back({stage, script, script.back().t + 1.3f});
    }
    const auto found = PlayAll(dir, runs);
    SweepCount c;
    for (size_t r = 0; r < runs.size(); ++r) {
      for (const TimedAction& a : runs[r].script) c.Add(Count(found[r], a.t, a.t + 1.3f));
    }
    Report("lane change every 1.3 s, stage " + stage + " (changes)", c);
    total.Add(c);
  }
  Report("lane change every 1.3 s, all stages (changes)", total);
}

// One lane change, left or right: every 2 s of the first 40 s of driving, and every 0.2 s of the
// last second before each road end (where the lanes of the next road are near).
TEST(DriveSweep, DISABLED_SingleLaneChanges) {
  TempDir dir;
  SweepCount total;
  for (const std::string& stage : AllStages()) {
    std::vector<float> times;
    for (int i = 0; i < 20; ++i) times.push_back(MovingAt(stage) + 0.3f + 2.0f * static_cast<float>(i));
    for (float c : Crossings(dir, stage, MovingAt(stage) + 40.0f)) {
      for (int k = 1; k <= 5; ++k) times.push_back(c - 0.2f * static_cast<float>(k) + 0.1f);
    }
    std::vector<SweepRun> runs;
    for (float t : times) {
      if (t < MovingAt(stage)) continue;
      for (const char* side : {"[true, false]", "[false, false]"}) runs.push_back({stage, {{t, "ChangeLine", side}}, t + 4.0f});
    }
    const auto found = PlayAll(dir, runs);
    SweepCount c;
    for (size_t i = 0; i < runs.size(); ++i) c.Add(Count(found[i], runs[i].script[0].t, 1e9f));
    Report("single lane changes, stage " + stage, c);
    total.Add(c);
  }
  Report("single lane changes, all stages", total);
}
