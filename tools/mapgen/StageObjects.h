#pragma once
#include <string>
#include <vector>

#include "GroundBuilder.h"
#include "JsonOut.h"
#include "MapDesc.h"
#include "MapStyle.h"
#include "RoadLayout.h"
#include "Terrain.h"

namespace fr::mapgen {

// Where a marker or an agent line goes on its road: a point on a lane, and the way it faces.
struct LanePlace {
  Vector3 pos;
  Vector3 heading;  // unit, horizontal: the way a taxi starting here drives
};

// The objects of a stage on a map: trip markers, traffic and pedestrian lines (waypoint paths),
// ramps, road works, parked cars and the tutorial's trigger markers. Each Build* returns the
// scene objects of one group.
class StageObjects {
 public:
  StageObjects(const MapDesc& map, const MapStyle& style, const Terrain& terrain, const RoadLayout& layout,
               const GroundBuilder& ground);

  // The outer lane at fraction `at`, on the given side (the right side drives the road forward).
  LanePlace MarkerPlace(const RoadGeo& road, float at, bool rightSide) const;

  json StartMarkers() const;
  json EndMarkers() const;
  json TrafficLines() const;
  json Ramps() const;
  json Obstacles() const;
  json ParkedCars() const;
  json GuideMarkers() const;

  // Waypoints of a line (for the map picture and the checks).
  std::vector<Vector3> CarLine(const CarLineDesc& line) const;
  std::vector<Vector3> PeopleLine(const PeopleLineDesc& line) const;

  static constexpr float kWaypointLift = 1.0f;  // coins lie 1 unit below the car waypoints

 private:
  const MapDesc& map_;
  const MapStyle& style_;
  const Terrain& terrain_;
  const RoadLayout& layout_;
  const GroundBuilder& ground_;
};

float YawDegrees(const Vector3& heading);
json Object(const std::string& name, const Vector3& position, float yaw = 0.0f);
json Component(const char* type);

}  // namespace fr::mapgen
