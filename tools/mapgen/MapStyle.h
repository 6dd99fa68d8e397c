#pragma once
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace fr::mapgen {

struct MapDesc;

enum class BuildingKind { Tower, MidRise, House, Warehouse, Factory };

// The look of a map: what stands on its blocks, its colours and its air. Chosen by map name,
// with a plain city look for maps the generator does not know.
struct MapStyle {
  std::string id;
  // Building mix: weights per kind, and the height range of the tall kinds.
  std::vector<std::pair<BuildingKind, float>> mix;
  float minHeight = 8.0f, maxHeight = 30.0f;
  float buildingDensity = 0.85f;  // chance that a frontage lot gets a building
  float parkChance = 0.25f;       // chance that a block's inner yard is a park
  float treeSpacing = 24.0f;      // street trees along the pavements (0: none)
  float bendChance = 0.0f;        // share of streets that curve between their crossings
  float parkedCarChance = 0.0f;   // per 40 units of kerb
  std::vector<Color> wallColors;
  std::vector<Color> roofColors;
  Color grass{0.36f, 0.56f, 0.25f};
  Color grassAlt{0.45f, 0.62f, 0.28f};
  Color yard{0.55f, 0.55f, 0.52f};  // paved block ground (0: grass)
  bool pavedBlocks = false;
  // Water: a canal between columns `canalAfterColumn` and the next (-1: none) and a sea shore
  // south of the grid.
  int canalAfterColumn = -1;
  bool seaSouth = false;
  // An elevated railway across the map between rows `railAfterRow` and the next (-1: none).
  int railAfterRow = -1;
  // Air.
  Color skyTop{0.30f, 0.55f, 0.90f}, skyHorizon{0.74f, 0.84f, 0.93f}, skyBottom{0.55f, 0.60f, 0.62f};
  Color fog{0.74f, 0.84f, 0.93f};
  float fogStart = 90.0f, fogEnd = 330.0f;
  Color sun{1.0f, 0.96f, 0.88f};
  float sunPitch = 50.0f, sunYaw = -35.0f;
};

MapStyle StyleFor(const MapDesc& map);

}  // namespace fr::mapgen
