#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fr::mapgen {

// A grid crossing by its column and row.
struct GridPos {
  int i = 0, j = 0;
  bool operator==(const GridPos&) const = default;
};

struct RoadDesc {
  std::string name;
  GridPos from, to;
  int lanes = 2;
  // The road is 8 units a lane plus a 1.5-unit margin on each side.
  float width() const { return 8.0f * static_cast<float>(lanes) + 3.0f; }
};

struct MarkerDesc {
  int index = 0;  // 1-based, in list order
  std::string road;
  float at = 0.5f;
  bool rightSide = true;  // looking from the road's start to its end
  std::string name, pic;  // destinations only
};

struct RoadSpot {
  std::string name;  // guide markers only
  std::string road;
  float at = 0.5f;
};

struct CarLineDesc {
  std::string name;
  std::vector<std::string> roads;
  bool loop = false;
  int minWaypoints = 7;
  int num1 = 0, num2 = 0;
};

struct PeopleLineDesc {
  std::string name;
  std::string road;
  int minWaypoints = 6;
  int count = 1;
};

// One map of the map list: everything the generator is told about it.
struct MapDesc {
  std::string name, kind, description;
  uint64_t seed = 0;
  int cols = 2, rows = 2;
  float spacing = 150.0f;
  float hills = 0.0f, wavelength = 0.0f;
  std::string trafficDensity;
  std::vector<RoadDesc> roads;
  std::vector<MarkerDesc> startMarkers, endMarkers;
  std::vector<RoadSpot> guideMarkers, ramps, obstacles;
  std::vector<CarLineDesc> carLines;
  std::vector<PeopleLineDesc> peopleLines;

  const RoadDesc* FindRoad(const std::string& roadName) const;
  int RoadIndex(const std::string& roadName) const;
};

// Reads the map list; false with a reason when it is not usable (unknown roads, names that do
// not follow the list's own rules, grids that do not match their roads).
bool LoadMapList(const std::string& path, std::vector<MapDesc>& out, std::string& error);

}  // namespace fr::mapgen
