#pragma once
#include <cstdint>
#include <vector>

namespace fr::mapgen {

class MapGenerator;

// A top-down picture of a generated map (north up, one pixel a unit): the ground and the
// scenery rasterised from their meshes with the sun's shading, and over them the traffic and
// pedestrian lines, the trip markers (green starts, red destinations, with their numbers), ramps,
// road works, tutorial markers and each crossing's arm numbers. PNG bytes.
std::vector<uint8_t> DrawMap(const MapGenerator& map);

}  // namespace fr::mapgen
