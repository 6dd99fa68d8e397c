/*
 * Checks the Utils helpers for geometry, tags, time stamps and random order, and the dictionary
 * lookup, mostly with tables of inputs and worked results. Tests that depend on the time pin the
 * clock through PinnedClock, which swaps the shared Utils::clockOverride and clears it when its
 * scope ends. The two kinds of shuffling draw on different seeds: GetRandomList on the pinned
 * millisecond, Shuffle on the global Random state, so a test has to set the right one before it
 * calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/Random.h"
#include "world/DictionaryExtension.h"
#include "world/Utils.h"
#include "support/ExpectVec.h"

using fr::test::ExpectVec;

using namespace fr;

namespace {

// Pins Utils' clock at a number of nanoseconds since the epoch.
class PinnedClock {
 public:
  explicit PinnedClock(int64_t nanos) { Set(nanos); }
  // Clearing the override gives later tests the real clock back. Because there is one shared slot,
  // pins must not be nested: the end of an inner one would also remove the outer.
  ~PinnedClock() { Utils::clockOverride = nullptr; }
  void Set(int64_t nanos) {
    // The count is captured by value, since the lambda stays in Utils long after this call has
    // returned.
    Utils::clockOverride = [nanos] {
      return std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(
              std::chrono::nanoseconds(nanos)));
    };
  }
};

constexpr int64_t kMs = 1000000;
constexpr int64_t kSec = 1000000000;

}  // namespace

// --- Line-triangle test --------------------------------------------------------------------

TEST(UtilsIntersectTriangle, CentroidOfAFlatTriangleHitsForBothWindings) {
  // The triangle lies at y = 2 and the line starts at y = -10, so t is 12. At the centroid all
  // three corners weigh 1/3, which is why swapping b and c leaves u and v unchanged.
  const Vector3 a{0, 2, 0}, b{3, 2, 0}, c{0, 2, 3};
  const Vector3 orig{1, -10, 1}, up{0, 1, 0};
  for (bool flip : {false, true}) {
    float t = 0, u = 0, v = 0;
    ASSERT_TRUE(Utils::IntersectTriangle(orig, up, a, flip ? c : b, flip ? b : c, t, u, v));
    EXPECT_NEAR(u, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(v, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(t, 12.0f, 1e-4f);
  }
}

TEST(UtilsIntersectTriangle, EdgesAndCornersAreInsideAndTheLineHasNoEnds) {
  const Vector3 a{0, 0, 0}, b{4, 0, 0}, c{0, 0, 4}, up{0, 1, 0};
  float t, u, v;
  // Exactly through a corner and along an edge: the tests are inclusive.
  EXPECT_TRUE(Utils::IntersectTriangle({0, 5, 0}, up, a, b, c, t, u, v));
  // u is the weight of corner b, so it reaches exactly 1 here. The next point, (2, 2), is the
  // middle of the edge from b to c, where u + v = 1.
  EXPECT_TRUE(Utils::IntersectTriangle({4, 5, 0}, up, a, b, c, t, u, v));
  EXPECT_NEAR(u, 1.0f, 1e-6f);
  EXPECT_TRUE(Utils::IntersectTriangle({2, 5, 2}, up, a, b, c, t, u, v));
  // Above the triangle: the hit lies behind the origin, with a negative t.
  EXPECT_NEAR(t, -5.0f, 1e-5f);
  // Just past the slanted edge: u = 2.01 / 4 and v = 2 / 4 add up to 1.0025. The line after it
  // misses on the other side, with u = -0.0025.
  EXPECT_FALSE(Utils::IntersectTriangle({2.01f, 5, 2}, up, a, b, c, t, u, v));
  EXPECT_FALSE(Utils::IntersectTriangle({-0.01f, 5, 1}, up, a, b, c, t, u, v));
}

TEST(UtilsIntersectTriangle, ParallelDegenerateAndNonFiniteMiss) {
  float t, u, v;
  const Vector3 up{0, 1, 0};
  // A line lying in the triangle's plane.
  EXPECT_FALSE(Utils::IntersectTriangle({-1, 0, 1}, {1, 0, 0}, {0, 0, 0}, {4, 0, 0}, {0, 0, 4},
                                        t, u, v));
  // A vertical wall seen by a vertical line, and a triangle with no area.
  EXPECT_FALSE(Utils::IntersectTriangle({1, -5, 0}, up, {0, 0, 0}, {4, 0, 0}, {0, 4, 0}, t, u, v));
  // The three corners lie on the diagonal x = z, so they span no area although they are all
  // different.
  EXPECT_FALSE(Utils::IntersectTriangle({1, -5, 1}, up, {0, 0, 0}, {2, 0, 2}, {4, 0, 4}, t, u, v));
  // Comparisons with NaN are false, so a check that merely rejects values out of range could
  // report a hit here; the required answer is a miss.
  const float nan = std::nanf("");
  EXPECT_FALSE(
      Utils::IntersectTriangle({1, -5, 1}, up, {0, 0, 0}, {nan, 0, 0}, {0, 0, 4}, t, u, v));
}

// --- Plane geometry ------------------------------------------------------------------------

TEST(UtilsGeometry, LinesCrossOnTheGroundPlaneWithTheSecondPointsHeight) {
  // The x axis and the line x = 5; y comes from b.
  ExpectVec(Utils::GetIntersection({0, 1, 0}, {10, 7, 0}, {5, 3, -4}, {5, 3, 8}), {5, 7, 0});
  // Two diagonals of the square (0,0)-(4,4).
  ExpectVec(Utils::GetIntersection({0, 0, 0}, {4, 2, 4}, {0, 0, 4}, {4, 0, 0}), {2, 2, 2});
  // Parallel lines have no crossing and the function has no failure flag, so a caller must test
  // the result with IsFinite before using it.
  const Vector3 parallel = Utils::GetIntersection({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1});
  EXPECT_FALSE(parallel.IsFinite());
}

TEST(UtilsGeometry, HorizontalDistanceIgnoresHeight) {
  // The x and z differences are 3 and 4, giving 5; the 150 units of height between the points must
  // not count.
  EXPECT_FLOAT_EQ(Utils::GetDistanceForXZ({0, 100, 0}, {3, -50, 4}), 5.0f);
}

TEST(UtilsGeometry, EvenPointsStartAtTheFirstEndAndNeverReachTheSecond) {
  struct Case {
    Vector3 from, to;
    float dis;
    std::vector<Vector3> want;
  };
  const float nan = std::nanf("");
  // The number of points is the length divided by the step, cut to a whole number. A length of 10
  // with step 3 gives three points, at 0, 3 and 6; 9 is left out although it lies before the end.
  const Case cases[] = {
      {{0, 0, 0}, {10, 0, 0}, 3, {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}},
      {{0, 0, 0}, {9, 0, 0}, 3, {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}},  // the end is left out
      {{1, 1, 1}, {1, 1, 4}, 1.5f, {{1, 1, 1}, {1, 1, 2.5f}}},
      {{0, 0, 0}, {2, 0, 0}, 3, {}},  // shorter than one step
      {{5, 0, 5}, {5, 0, 5}, 1, {}},
      {{0, 0, 0}, {10, 0, 0}, 0, {}},  // steps that would never end
      {{0, 0, 0}, {10, 0, 0}, -2, {}},
      {{0, 0, 0}, {10, 0, 0}, nan, {}},
      {{0, 0, 0}, {nan, 0, 0}, 1, {}},
  };
  for (const Case& c : cases) {
    const auto got = Utils::GetPos(c.from, c.to, c.dis);
    // The sizes are asserted first because the loop below indexes the expected list by the
    // result's length.
    ASSERT_EQ(got.size(), c.want.size()) << c.from << " -> " << c.to << " every " << c.dis;
    for (size_t i = 0; i < got.size(); ++i) ExpectVec(got[i], c.want[i]);
  }
}

TEST(UtilsGeometry, LooseEqualityIsStrictlyUnderThreeUnits) {
  EXPECT_TRUE(Utils::Vector3Equals({0, 0, 0}, {0, 2.99f, 0}));
  EXPECT_FALSE(Utils::Vector3Equals({0, 0, 0}, {0, 0, 3}));
  // No single axis differs by more than 2, so this case tells a true distance from a comparison
  // axis by axis.
  EXPECT_FALSE(Utils::Vector3Equals({1, 1, 1}, {3, 3, 3}));  // 3.46 apart
}

// --- Tags and names ------------------------------------------------------------------------

TEST(UtilsTags, ObjectsAreRecognisedByExactTagAndName) {
  struct Case {
    std::string tag, name;
    bool road, bigCar, car, people;
  };
  // Road and people are decided by the tag alone, while the car checks also take the name. Each
  // row that is a big car is a car as well, but not the other way round.
  const Case cases[] = {
      {"Road", "x", true, false, false, false},
      {"road", "x", false, false, false, false},  // case-sensitive
      {"Untagged", "FrontBC", false, true, true, false},  // a name alone makes a big car
      {"Untagged", "BackBC", false, true, true, false},
      {"Untagged", "LeftRightBC", false, true, true, false},
      {"NpcStaticCar", "x", false, true, true, false},
      {"BackBC", "x", false, false, true, false},  // as a tag it is a car, not a big one
      {"NpcMidCar", "x", false, false, true, false},
      {"NpcSmallCar", "x", false, false, true, false},
      {"NpcPeople", "FrontBCx", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag + "/" + c.name);
    EXPECT_EQ(Utils::IsGameObjectRoad(c.tag), c.road);
    EXPECT_EQ(Utils::IsGameObjectBigCar(c.tag, c.name), c.bigCar);
    EXPECT_EQ(Utils::IsGameObjectCar(c.tag, c.name), c.car);
    EXPECT_EQ(Utils::IsGameObjectPeople(c.tag), c.people);
  }
}

// --- Time stamps ---------------------------------------------------------------------------

TEST(UtilsTime, StampsRoundToNearestWithHalvesToEven) {
  struct Case {
    int64_t nanos;
    int64_t seconds, millis;
  };
  const Case cases[] = {
      {1609459200 * kSec, 1609459200, 1609459200000},  // 2021-01-01 00:00:00 UTC
      {1500 * kMs, 2, 1500},
      {2500 * kMs, 2, 2500},              // a half second goes to the even second
      {2500 * kMs + 1, 3, 2500},
      {3500 * kMs, 4, 3500},
      {1 * kMs + kMs / 2, 0, 2},          // 1.5 ms -> 2
      {2 * kMs + kMs / 2, 0, 2},          // 2.5 ms -> 2
      {2 * kMs + kMs / 2 + 1, 0, 3},
      {kMs / 2 - 1, 0, 0},
      {-(1 * kMs + kMs / 2), 0, -2},      // before the epoch too
      {-(2500 * kMs), -2, -2500},
  };
  for (const Case& c : cases) {
    // A fresh pin for each row; its destructor runs at the end of the iteration, before the next
    // one is set.
    PinnedClock clock(c.nanos);
    EXPECT_EQ(Utils::GetTimeStamp(true), c.seconds) << c.nanos;
    EXPECT_EQ(Utils::GetTimeStamp(false), c.millis) << c.nanos;
  }
}

TEST(UtilsTime, TimeLeftKeepsTheLowThirtyTwoBits) {
  // The result is the given moment minus the clock in milliseconds: 12000 - 5000 = 7000. Rounding
  // to nearest would take 5000.999 up to 5001 and give 6999.
  PinnedClock clock(5000 * kMs + kMs - 1);  // 5000.999 ms: the count is truncated
  EXPECT_EQ(Utils::GetTime(12000), 7000);
  EXPECT_EQ(Utils::GetTime(0), -5000);
  // The clock stands at 2^32 + 5 ms. Its negative, cut to 32 bits, loses the 2^32 and leaves -5.
  // INT64_MIN has zeros in its low 32 bits, so it gives the same answer.
  clock.Set(((int64_t{1} << 32) + 5) * kMs);
  EXPECT_EQ(Utils::GetTime(0), -5);
  EXPECT_EQ(Utils::GetTime(INT64_MIN), -5);  // no overflow trap on extreme input
}

TEST(UtilsTime, TheRealClockIsUsedWhenNothingIsPinned) {
  const int64_t before = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  const int64_t stamp = Utils::GetTimeStamp(true);
  EXPECT_GE(stamp, before);
  // The stamp rounds to nearest while the value taken before is truncated, so it may already be
  // one higher at 12.7 s, say. The second unit leaves room for the clock moving on between the
  // reads.
  EXPECT_LE(stamp, before + 2);
}

// --- Random order --------------------------------------------------------------------------

TEST(UtilsRandom, RandomListOfOneIsThatElementAndTheInputStays) {
  PinnedClock clock(123 * kMs);
  EXPECT_EQ(Utils::GetRandomList(std::vector<std::string>{"only"}),
            std::vector<std::string>{"only"});
  EXPECT_TRUE(Utils::GetRandomList(std::vector<int>{}).empty());
  const std::vector<int> input{1, 2, 2, 3, 4};
  const auto out = Utils::GetRandomList(input);
  EXPECT_EQ(input, (std::vector<int>{1, 2, 2, 3, 4}));
  EXPECT_TRUE(std::is_permutation(out.begin(), out.end(), input.begin()));
}

TEST(UtilsRandom, RandomListIsSeededByTheMillisecondAndReachesEveryPlacement) {
  const std::vector<int> input{0, 1, 2, 3, 4};
  // The seed is the millisecond of the clock: same millisecond, same order; the second
  // itself does not matter.
  PinnedClock clock(1700000000 * kSec + 417 * kMs);
  const auto first = Utils::GetRandomList(input);
  // Another second and 999 ns more, but still millisecond 417, so the order must repeat.
  clock.Set(1600000000 * kSec + 417 * kMs + 999);
  EXPECT_EQ(Utils::GetRandomList(input), first);

  // Indexed by value, then by position: a cell is set once that value has landed there. The loop
  // runs through all 1000 possible millisecond seeds, so the outcome is the same on each run.
  bool seen[5][5] = {};
  std::set<std::vector<int>> orders;
  for (int ms = 0; ms < 1000; ++ms) {
    clock.Set(1700000000 * kSec + ms * kMs);
    const auto out = Utils::GetRandomList(input);
    ASSERT_TRUE(std::is_permutation(out.begin(), out.end(), input.begin()));
    for (size_t pos = 0; pos < out.size(); ++pos) seen[out[pos]][pos] = true;
    orders.insert(out);
  }
  for (auto& row : seen)
    for (bool s : row) EXPECT_TRUE(s);
  EXPECT_GT(orders.size(), 100u);  // 120 orders exist; a thousand seeds reach nearly all
}

TEST(UtilsRandom, ShufflePermutesInPlaceAndReachesEveryPlacement) {
  Random::InitState(99);
  std::vector<int> none;
  // Lists of no or one element have nothing to swap and must not lead to an index out of range.
  Utils::Shuffle(none);
  std::vector<int> one{7};
  Utils::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});

  // Counts by value and position. With 4000 rounds and four positions a cell expects 1000 with a
  // standard deviation of about 27, so the tolerance of 150 leaves more than five deviations.
  int counts[4][4] = {};
  for (int round = 0; round < 4000; ++round) {
    std::vector<int> v{0, 1, 2, 3};
    Utils::Shuffle(v);
    ASSERT_TRUE(std::is_permutation(v.begin(), v.end(), std::vector<int>{0, 1, 2, 3}.begin()));
    for (size_t pos = 0; pos < v.size(); ++pos) ++counts[v[pos]][pos];
  }
  // Fisher-Yates is uniform: about 1000 each; a biased swap rule lands far off.
  for (auto& row : counts)
    for (int c : row) EXPECT_NEAR(c, 1000, 150);
}

TEST(UtilsRandom, ShuffleFollowsTheGameSeed) {
  std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8}, b = a;
  Random::InitState(5);
  Utils::Shuffle(a);
  // Seeding again rewinds the generator; without it the second shuffle would carry on from where
  // the first stopped.
  Random::InitState(5);
  Utils::Shuffle(b);
  EXPECT_EQ(a, b);
}

// --- Dictionary lookup ---------------------------------------------------------------------

TEST(DictionaryExtension, MissingKeysGiveTheDefault) {
  std::map<std::string, int> coins{{"a", 5}};
  EXPECT_EQ(DictionaryExtension::TryGet(coins, "a"), 5);
  EXPECT_EQ(DictionaryExtension::TryGet(coins, "b"), 0);
  EXPECT_EQ(coins.size(), 1u);  // a lookup never inserts

  // The default is the empty value of the mapped type: 0 for a number, null for a pointer, an
  // empty string for text. Ordered and hashed maps are both accepted.
  int x = 3;
  std::unordered_map<int, int*> refs{{1, &x}};
  EXPECT_EQ(DictionaryExtension::TryGet(refs, 1), &x);
  EXPECT_EQ(DictionaryExtension::TryGet(refs, 2), nullptr);
  std::map<int, std::string> names;
  EXPECT_EQ(DictionaryExtension::TryGet(names, 4), "");
}
