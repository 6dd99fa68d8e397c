/*
 * Holds the checks and derived values of a single road. RoadNetwork::Index calls Problem first,
 * and only for a road it accepts does it then call Prepare, which fills the cached length. Until
 * then totalLength stays at its initial 0.
 */
#include "platform/roads/Road.h"

#include <cstdio>

#include "platform/roads/Crossing.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

void Road::Reflect(Reflector<Road>& r) {
  r.Field("centerPoints", &Road::centerPoints)
      .Field("leftPoints", &Road::leftPoints)
      .Field("rightPoints", &Road::rightPoints)
      .Field("roadWidth", &Road::roadWidth)
      .Field("splinePoints", &Road::splinePoints)
      .Field("startConnection", &Road::startConnection)
      .Field("endConnection", &Road::endConnection)
      .Field("startCrossing", &Road::startCrossing)
      .Field("endCrossing", &Road::endCrossing);
}

FR_REGISTER(Road, Component);

namespace {
bool AllFinite(const std::vector<Vector3>& v) {
  for (const auto& p : v) {
    if (!p.IsFinite()) return false;
  }
  return true;
}

// With %g a width of 2.5 reads "2.5" in the message, where std::to_string would give "2.500000".
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
}  // namespace

std::string Road::Problem() const {
  const size_t n = centerPoints.size();
  // The side lists are compared with the center list first, so the single minimum check below
  // holds for all three.
  if (leftPoints.size() != n || rightPoints.size() != n) {
    return "center/left/right point counts differ (" + std::to_string(n) + "/" + std::to_string(leftPoints.size()) +
           "/" + std::to_string(rightPoints.size()) + ")";
  }
  if (n < static_cast<size_t>(kMinPoints)) {
    return "has " + std::to_string(n) + " points, fewer than " + std::to_string(kMinPoints);
  }
  // Written as a negated comparison so that a NaN width is refused too; a width of exactly 3
  // fails, while exactly 35 passes the next check.
  if (!(roadWidth > kMinWidth)) return "width " + Num(roadWidth) + " leaves no room for a lane (it must exceed 3)";
  if (roadWidth > kMaxWidth) return "width " + Num(roadWidth) + " is over the limit of 35";
  // An empty spline list passes, as SplinePoints then falls back to the center points.
  if (!AllFinite(centerPoints) || !AllFinite(leftPoints) || !AllFinite(rightPoints) || !AllFinite(splinePoints)) {
    return "has a point that is not a finite number";
  }
  return {};
}

const std::vector<Vector3>& Road::SplinePoints() const { return splinePoints.empty() ? centerPoints : splinePoints; }

GameObject* Road::StartConnection() const {
  if (GameObject* g = startConnection.get()) return g;
  Crossing* c = startCrossing.get();
  return c ? c->gameObject() : nullptr;
}

GameObject* Road::EndConnection() const {
  if (GameObject* g = endConnection.get()) return g;
  Crossing* c = endCrossing.get();
  return c ? c->gameObject() : nullptr;
}

// Adds up the straight distances between neighbouring points, so gaps of 3 and 4 give 7. The sum
// is kept in double to limit rounding error over many short segments.
void Road::Prepare() {
  double length = 0.0;
  for (size_t i = 1; i < centerPoints.size(); ++i) length += Vector3::Distance(centerPoints[i - 1], centerPoints[i]);
  totalLength_ = static_cast<float>(length);
}

Road* Road::Wrap(GameObject* roadObject) { return roadObject ? roadObject->GetComponent<Road>() : nullptr; }

}  // namespace fr
