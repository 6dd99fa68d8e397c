#pragma once
#include <memory>
#include <string>

#include "CityChunks.h"
#include "GroundBuilder.h"
#include "MapDesc.h"
#include "MapStyle.h"
#include "OutputSet.h"
#include "RoadLayout.h"
#include "StageObjects.h"
#include "Terrain.h"

namespace fr::mapgen {

// Figures of one generated map, for the report and the log.
struct MapStats {
  size_t groundTriangles = 0, cityTriangles = 0, waterTriangles = 0;
  size_t staticMeshes = 0;  // static renderers: the most draw calls the scenery can take
  int buildings = 0;
  size_t sceneBytes = 0, meshBytes = 0;
};

// One map, generated: the scene file "Scenes/<name>.json" and its meshes under
// "Meshes/<name>/", added to an output set.
class MapGenerator {
 public:
  explicit MapGenerator(const MapDesc& map);
  void Generate(OutputSet& out);

  const MapDesc& map() const { return map_; }
  const MapStyle& style() const { return style_; }
  const Terrain& terrain() const { return *terrain_; }
  const RoadLayout& layout() const { return *layout_; }
  const MeshData& ground() const { return ground_; }
  const CityChunks& chunks() const { return chunks_; }
  const StageObjects& stage() const { return *stage_; }
  const MapStats& stats() const { return stats_; }

 private:
  json RoadNetwork() const;
  json TerrainObject(const std::string& meshPath) const;
  json City(OutputSet& out);
  json CameraRig() const;
  json Air() const;

  MapDesc map_;
  MapStyle style_;
  std::unique_ptr<Terrain> terrain_;
  std::unique_ptr<RoadLayout> layout_;
  std::unique_ptr<GroundBuilder> groundBuilder_;
  std::unique_ptr<StageObjects> stage_;
  MeshData ground_;
  CityChunks chunks_;
  MapStats stats_;
};

}  // namespace fr::mapgen
