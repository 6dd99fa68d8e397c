#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

template <class T>
class Reflector;
class Crossing;

// One road of the road network, on its own scene object (the object's name is the road's name).
// The center, left and right points run in road order with index 0 at the start, one of each per
// station, so the three lists always have the same count: lanes are built across them point by
// point. The road network checks every road before indexing it and leaves out those it refuses,
// so code that finds a road through the network may rely on these rules.
class Road : public Component {
 public:
  // Roads wider than this would need more lanes than a lane path set holds.
  static constexpr float kMaxWidth = 35.0f;
  // Roads must be wider than this: lanes share the width less a 1.5-unit margin on each side,
  // so a narrower road would have no lane at all.
  static constexpr float kMinWidth = 3.0f;
  static constexpr int kMinPoints = 3;

  std::vector<Vector3> centerPoints;
  std::vector<Vector3> leftPoints;
  std::vector<Vector3> rightPoints;
  float roadWidth = 0.0f;
  // The points the road was laid along, first at its start (read through SplinePoints).
  std::vector<Vector3> splinePoints;
  // Scene objects at the road's two ends (read through StartConnection / EndConnection).
  Ref<GameObject> startConnection;
  Ref<GameObject> endConnection;
  // Crossings at the road's two ends; either may be absent (a dead end).
  Ref<Crossing> startCrossing;
  Ref<Crossing> endCrossing;

  const std::string& roadName() const { return name(); }
  // The spline points, or the center points when the road was written without them.
  const std::vector<Vector3>& SplinePoints() const;
  // The connection object at each end, or the object of the crossing there when none was
  // given; null when the end has neither.
  GameObject* StartConnection() const;
  GameObject* EndConnection() const;
  Crossing* StartCrossing() const { return startCrossing.get(); }
  Crossing* EndCrossing() const { return endCrossing.get(); }
  int pointCount() const { return static_cast<int>(centerPoints.size()); }
  // Length in world units along the center points.
  float totalLength() const { return totalLength_; }
  // True once the network has checked and indexed the road.
  bool accepted() const { return accepted_; }

  // Empty when the road's data is usable, else why not.
  std::string Problem() const;

  // The road on a road object (null when the object carries none).
  static Road* Wrap(GameObject* roadObject);

  static void Reflect(Reflector<Road>& r);

 private:
  friend class RoadNetwork;
  // Derived data, once the road is accepted.
  void Prepare();

  float totalLength_ = 0.0f;
  bool accepted_ = false;
};

}  // namespace fr
