#pragma once
#include "CityChunks.h"
#include "GroundBuilder.h"
#include "MapStyle.h"
#include "RoadLayout.h"
#include "Rng.h"
#include "Terrain.h"

namespace fr::mapgen {

// What lines the streets: lane markings and zebra crossings, street lamps and trees on the
// pavements, traffic lights at the crossings; and what stands by the water: quay walls, bridge
// railings and piers, and (on styles that have one) an elevated railway.
class StreetDressing {
 public:
  StreetDressing(const MapDesc& map, const MapStyle& style, const Terrain& terrain, const RoadLayout& layout,
                 const GroundBuilder& ground);
  void Build(CityChunks& chunks) const;

  // Shared shapes (also used on the blocks).
  static void Tree(MeshData& m, const Vector3& base, float size, int kind, const Color& leaf);
  static void Lamp(MeshData& m, const Vector3& base, const Vector3& towardRoad);

 private:
  void Markings(CityChunks& chunks, const RoadGeo& road) const;
  void Pavements(CityChunks& chunks, const RoadGeo& road, Rng& rng) const;
  void Crossings(CityChunks& chunks) const;
  void Water(CityChunks& chunks) const;
  void Railway(CityChunks& chunks) const;

  const MapDesc& map_;
  const MapStyle& style_;
  const Terrain& terrain_;
  const RoadLayout& layout_;
  const GroundBuilder& ground_;
};

}  // namespace fr::mapgen
