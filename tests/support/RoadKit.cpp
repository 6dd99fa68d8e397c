/*
 * Creates road and crossing objects, works out road edges from the center points, and links roads
 * to crossings from both sides.
 */
#include "support/RoadKit.h"

#include "platform/roads/Crossing.h"
#include "platform/roads/Road.h"
#include "platform/scene/GameObject.h"

namespace fr::test {

Road* MakeRoad(Transform* group, const std::string& name, const std::vector<Vector3>& center, float width) {
  Road* road = GameObject::Create(name, group)->AddComponent<Road>();
  road->roadWidth = width;
  road->centerPoints = center;
  const size_t n = center.size();
  for (size_t i = 0; i < n; ++i) {
    // An inner point takes its direction from both neighbours, an end point from the single one it
    // has.
    const Vector3 a = center[i > 0 ? i - 1 : i];
    const Vector3 b = center[i + 1 < n ? i + 1 : i];
    Vector3 dir = Vector3(b.x - a.x, 0, b.z - a.z).normalized();
    if (dir == Vector3::zero()) dir = Vector3::forward();
    // For a road along +z this is +x, so width 27 puts the edges 13.5 to either side.
    const Vector3 right = Vector3::Cross(Vector3::up(), dir).normalized();
    road->leftPoints.push_back(center[i] - right * (width * 0.5f));
    road->rightPoints.push_back(center[i] + right * (width * 0.5f));
  }
  return road;
}

Crossing* MakeCrossing(Transform* group, const std::string& name, const Vector3& position, int arms,
                       const Vector3& size) {
  GameObject* go = GameObject::Create(name, group);
  go->transform()->SetPosition(position);
  Crossing* c = go->AddComponent<Crossing>();
  c->arms.resize(static_cast<size_t>(arms));
  c->size = size;
  return c;
}

void JoinArm(Crossing* crossing, int arm, Road* road, bool atRoadStart) {
  // Joining arm 5 of a four-arm crossing grows the list to six, with arm 4 left open.
  if (crossing->armCount() <= arm) crossing->arms.resize(static_cast<size_t>(arm) + 1);
  // The arm and the road refer to each other, so both are set together.
  crossing->arms[static_cast<size_t>(arm)] = CrossingArm{Ref<Road>(road), atRoadStart ? 0 : 1};
  (atRoadStart ? road->startCrossing : road->endCrossing) = crossing;
}

}  // namespace fr::test
