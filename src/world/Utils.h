#pragma once
#include <algorithm>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Random.h"
#include "platform/ui/EventTrigger.h"
#include "platform/WallClock.h"
#include "platform/math/Vector3.h"

namespace fr {

// Helpers too small for a class of their own and used from several modules: ground-plane
// distances and angles, the loose position test the road ends use, recognising cars and
// pedestrians by tag and name, time stamps (with a clock tests can set) and list shuffles.
class Utils {
 public:
  Utils() = delete;

  using Clock = WallClock::Source;
  // When set, replaces the system clock for the time stamps and the GetRandomList seed
  // (tests pin "now" with it). Unset in the game. The same override as WallClock's.
  static inline Clock& clockOverride = WallClock::Override();
  static std::chrono::system_clock::time_point Now();

  // Line-triangle test without back-face culling and without a range limit on t: a hit
  // anywhere on the infinite line counts, in front of or behind `orig`, on either face. On a
  // hit, u and v are the barycentric weights of v1 and v2 and t the distance along `dir` in
  // units of |dir|. On a miss the outputs may hold partial values.
  static bool IntersectTriangle(const Vector3& orig, const Vector3& dir, const Vector3& v0,
                                const Vector3& v1, const Vector3& v2, float& t, float& u,
                                float& v);

  // Where the line through a and b crosses the line through c and d on the ground plane
  // (x and z); y is b's. Parallel lines give a non-finite point.
  static Vector3 GetIntersection(const Vector3& a, const Vector3& b, const Vector3& c,
                                 const Vector3& d);
  static float GetDistanceForXZ(const Vector3& a, const Vector3& b);
  // Points every `dis` units from post1 towards post2: post1 first, post2 never included.
  static std::vector<Vector3> GetPos(const Vector3& post1, const Vector3& post2, float dis);
  // Loose equality: closer than 3 world units.
  static bool Vector3Equals(const Vector3& vec1, const Vector3& vec2);

  static bool IsGameObjectRoad(const std::string& tag);
  static bool IsGameObjectBigCar(const std::string& tag, const std::string& name);
  static bool IsGameObjectCar(const std::string& tag, const std::string& name);
  static bool IsGameObjectPeople(const std::string& tag);

  // Time since 1970-01-01 UTC in seconds or milliseconds, rounded to nearest, halves to even.
  static int64_t GetTimeStamp(bool isSeconds);
  // `ret` minus the whole milliseconds since the epoch, keeping the low 32 bits.
  // Adds a listener for one pointer event kind to the object's event trigger (made when the
  // object has none yet).
  static void AddEventTrigger(Transform* insObject, EventTrigger::EventTriggerType eventType,
                              std::function<void(PointerEventData&)> myFunction);
  static int32_t GetTime(int64_t ret);
  // The millisecond part (0..999) of the current time; seeds GetRandomList.
  static int MillisecondOfNow();

  // A new list holding the input in random order, drawn from a generator seeded with the
  // millisecond part of the clock. The input is left alone.
  template <class T>
  static std::vector<T> GetRandomList(const std::vector<T>& inputList) {
    std::vector<T> work(inputList);
    std::vector<T> result;
    result.reserve(work.size());
    RandomStream rng(static_cast<uint64_t>(MillisecondOfNow()));
    while (!work.empty()) {
      const int pick = rng.Range(0, static_cast<int>(work.size()));
      T item = work[static_cast<size_t>(pick)];
      // Removing the first element equal to the pick keeps duplicates' order rules simple.
      auto it = work.begin() + pick;
      if constexpr (std::equality_comparable<T>) it = std::find(work.begin(), work.end(), item);
      work.erase(it);
      result.push_back(std::move(item));
    }
    return result;
  }

  // Forward Fisher-Yates shuffle in place with the game's shared random stream.
  template <class T>
  static void Shuffle(std::vector<T>& ts) {
    const int count = static_cast<int>(ts.size());
    for (int i = 0; i < count - 1; ++i) {
      const int j = Random::Range(i, count);
      std::swap(ts[static_cast<size_t>(i)], ts[static_cast<size_t>(j)]);
    }
  }
};

}  // namespace fr
