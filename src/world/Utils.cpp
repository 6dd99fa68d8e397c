/*
 * Geometry for ground queries, tag and name tests for traffic objects, clock readings and event
 * wiring. The time functions read through WallClock, so a clock pinned there governs them
 * together.
 */
#include "world/Utils.h"

#include "platform/WallClock.h"

#include <cmath>
#include <limits>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace fr {

namespace {

int64_t NanosSinceEpoch() { return WallClock::NanosSinceEpoch(); }

}  // namespace

std::chrono::system_clock::time_point Utils::Now() { return WallClock::Now(); }

// Möller-Trumbore with the division put off: u and v are compared against det and scaled only on a
// hit, so misses cost no division. The determinant grows with the triangle's size and |dir|; for a
// vertical unit `dir` it is twice the ground-plane area, so triangles below 0.00005 square units
// never hit.
bool Utils::IntersectTriangle(const Vector3& orig, const Vector3& dir, const Vector3& v0,
                              const Vector3& v1, const Vector3& v2, float& t, float& u,
                              float& v) {
  const Vector3 e1 = v1 - v0;
  const Vector3 e2 = v2 - v0;
  const Vector3 p = Vector3::Cross(dir, e2);
  float det = Vector3::Dot(e1, p);
  Vector3 tv;
  // The sign of det tells which face the line meets. Flipping tv together with det lets the same
  // range checks serve both faces.
  if (det > 0) {
    tv = orig - v0;
  } else {
    tv = v0 - orig;
    det = -det;
  }
  // Also rejects NaN determinants (degenerate or non-finite corners).
  if (!(det >= 0.0001f)) return false;

  u = Vector3::Dot(tv, p);
  if (u < 0.0f || u > det) return false;

  const Vector3 q = Vector3::Cross(tv, e1);
  v = Vector3::Dot(dir, q);
  if (v < 0.0f || u + v > det) return false;

  t = Vector3::Dot(e2, q);
  const float invDet = 1.0f / det;
  t *= invDet;
  u *= invDet;
  v *= invDet;
  return true;
}

// Crossing (0, 0)-(2, 2) with (0, 2)-(2, 0) in x and z gives x = -8 / -8 = 1 and z = 8 / 8 = 1.
Vector3 Utils::GetIntersection(const Vector3& a, const Vector3& b, const Vector3& c,
                               const Vector3& d) {
  const float dx1 = b.x - a.x;
  const float dz1 = b.z - a.z;
  const float dx2 = c.x - d.x;
  const float dz2 = c.z - d.z;
  const float x = (a.x * dz1 * dx2 + (c.z - a.z) * dx1 * dx2 - c.x * dx1 * dz2) /
                  (dz1 * dx2 - dx1 * dz2);
  const float z = (a.z * dx1 * dz2 + (c.x - a.x) * dz1 * dz2 - c.z * dz1 * dx2) /
                  (dx1 * dz2 - dz1 * dx2);
  return {x, b.y, z};
}

float Utils::GetDistanceForXZ(const Vector3& a, const Vector3& b) {
  return Vector3::Distance({a.x, 0.0f, a.z}, {b.x, 0.0f, b.z});
}

std::vector<Vector3> Utils::GetPos(const Vector3& post1, const Vector3& post2, float dis) {
  std::vector<Vector3> result;
  const float length = Vector3::Distance(post1, post2);
  // A zero, negative or non-finite step would ask for endless points.
  if (!(dis > 0.0f) || !std::isfinite(dis) || !std::isfinite(length)) return result;
  // A length of 10 with a step of 3 gives 3 points, at 0, 3 and 6; a length shorter than the step
  // gives none. The count stays a double until it is known to fit an int.
  const double count = std::floor(static_cast<double>(length) / static_cast<double>(dis));
  if (count > static_cast<double>(std::numeric_limits<int32_t>::max())) return result;
  const int n = static_cast<int>(count);
  const Vector3 dir = (post2 - post1).normalized();
  result.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) result.push_back(post1 + dir * dis * static_cast<float>(i));
  return result;
}

bool Utils::Vector3Equals(const Vector3& vec1, const Vector3& vec2) {
  return Vector3::Distance(vec1, vec2) < 3.0f;
}

bool Utils::IsGameObjectRoad(const std::string& tag) { return tag == "Road"; }

bool Utils::IsGameObjectBigCar(const std::string& tag, const std::string& name) {
  return name == "BackBC" || name == "FrontBC" || name == "LeftRightBC" || tag == "NpcStaticCar";
}

// Big cars pass this test too, so code that tells them apart must ask IsGameObjectBigCar first.
bool Utils::IsGameObjectCar(const std::string& tag, const std::string& name) {
  return tag == "BackBC" || tag == "NpcMidCar" || tag == "NpcSmallCar" ||
         IsGameObjectBigCar(tag, name);
}

bool Utils::IsGameObjectPeople(const std::string& tag) { return tag == "NpcPeople"; }

int64_t Utils::GetTimeStamp(bool isSeconds) { return WallClock::TimeStamp(isSeconds); }

// A `ret` 1500 ms ahead of the clock gives 1500; differences beyond about 24.8 days wrap around.
int32_t Utils::GetTime(int64_t ret) {
  const int64_t ms = WallClock::MillisTruncated();
  // Unsigned arithmetic: only the low 32 bits are kept, and it cannot overflow.
  return static_cast<int32_t>(
      static_cast<uint32_t>(static_cast<uint64_t>(ret) - static_cast<uint64_t>(ms)));
}

int Utils::MillisecondOfNow() {
  // Time zones shift by whole seconds, so the local millisecond equals the UTC one.
  int64_t inSecond = NanosSinceEpoch() % 1000000000;
  // The remainder takes the sign of the dividend, so times before 1970 come out negative: -1 ns
  // becomes 999999999, millisecond 999.
  if (inSecond < 0) inSecond += 1000000000;
  return static_cast<int>(inSecond / 1000000);
}

void Utils::AddEventTrigger(Transform* insObject, EventTrigger::EventTriggerType eventType,
                            std::function<void(PointerEventData&)> myFunction) {
  if (!insObject) return;
  GameObject* go = insObject->gameObject();
  auto* trigger = go->GetComponent<EventTrigger>();
  // Added only when missing, so repeated calls share one trigger.
  if (!trigger) trigger = go->AddComponent<EventTrigger>();
  trigger->Add(eventType, std::move(myFunction));
}

}  // namespace fr
