#pragma once
#include "MapStyle.h"
#include "MeshData.h"
#include "RoadLayout.h"
#include "Terrain.h"

namespace fr::mapgen {

// The drivable ground of a map, one mesh: the rolling ground between the streets (lowered under
// them and eased up to their edges), the road surfaces (flat across, following the hills along),
// the crossing squares and the raised pavements with their kerbs and side walls. Where a street
// crosses water the road surface stays level over the lowered bed: a bridge.
class GroundBuilder {
 public:
  GroundBuilder(const MapDesc& map, const MapStyle& style, const Terrain& terrain, const RoadLayout& layout);
  MeshData Build() const;

  static Color Asphalt() { return {0.24f, 0.24f, 0.26f}; }
  static Color Paving() { return {0.66f, 0.64f, 0.60f}; }

  // Ground height of the open ground (not the streets) at (x, z).
  float OpenGround(float x, float z) const;

 private:
  void AddGrid(MeshData& m) const;
  void AddRoad(MeshData& m, const RoadGeo& road) const;
  void AddCrossing(MeshData& m, const CrossingGeo& c) const;
  void AddPaving(MeshData& m, float x0, float z0, float x1, float z1, float y) const;

  const MapDesc& map_;
  const MapStyle& style_;
  const Terrain& terrain_;
  const RoadLayout& layout_;
  float cell_;
};

// A quad turned to face `facing` whatever order its corners came in.
void QuadFacing(MeshData& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                const Vector3& facing, const Color& col);

}  // namespace fr::mapgen
