#pragma once
#include <vector>

#include "CityChunks.h"
#include "GroundBuilder.h"
#include "MapStyle.h"
#include "RoadLayout.h"
#include "Rng.h"
#include "Terrain.h"

namespace fr::mapgen {

// Fills the blocks between the streets: buildings along the frontages (kind, size and colour
// from the map's style), parks, yards and, by the water, the harbour's quays.
class BlockBuilder {
 public:
  BlockBuilder(const MapDesc& map, const MapStyle& style, const Terrain& terrain, const RoadLayout& layout,
               const GroundBuilder& ground);
  void Build(CityChunks& chunks);
  int buildings() const { return buildings_; }

  struct Rect {
    float x0, z0, x1, z1;
    float w() const { return x1 - x0; }
    float d() const { return z1 - z0; }
    bool Overlaps(const Rect& o, float gap) const {
      return x0 < o.x1 + gap && o.x0 < x1 + gap && z0 < o.z1 + gap && o.z0 < z1 + gap;
    }
  };

 private:
  void Block(CityChunks& chunks, const Rect& area, const bool frontage[4], Rng& rng);
  bool Fits(const Rect& r) const;
  // `front`: unit direction from the building toward its street.
  void Building(CityChunks& chunks, const Rect& r, const Vector3& front, BuildingKind kind, Rng& rng);
  void Park(CityChunks& chunks, const Rect& r, Rng& rng);
  void Yard(CityChunks& chunks, const Rect& r, Rng& rng);
  void Walls(MeshData& m, const Rect& r, float y0, float y1, const Color& tint, float window) const;
  void FlatRoof(MeshData& m, const Rect& r, float y, const Color& roof, Rng& rng, bool details) const;
  float GroundMin(const Rect& r) const;
  float GroundMax(const Rect& r) const;
  BuildingKind PickKind(Rng& rng) const;

  const MapDesc& map_;
  const MapStyle& style_;
  const Terrain& terrain_;
  const RoadLayout& layout_;
  const GroundBuilder& ground_;
  std::vector<Rect> placed_;
  int buildings_ = 0;
};

}  // namespace fr::mapgen
