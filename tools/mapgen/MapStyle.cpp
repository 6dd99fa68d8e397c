/*
 * Turns a map's name or kind into the settings that the generator builds and lights it with.
 * StyleFor starts from the Base look and lets at most one branch overwrite fields, so whatever a
 * branch leaves out keeps Base's value or, failing that, the default in MapStyle. A changed
 * default therefore reaches each look that doesn't set that field.
 */
#include "MapStyle.h"

#include "MapDesc.h"

namespace fr::mapgen {

namespace {
Color H(unsigned rgb) { return Color::Hex(rgb); }

// Sets only what differs from the struct's defaults or has none, such as the colour lists, which
// would otherwise be empty.
MapStyle Base() {
  MapStyle s;
  s.id = "city";
  // Weights add up to 1 here and in each mix below.
  s.mix = {{BuildingKind::MidRise, 0.6f}, {BuildingKind::Tower, 0.2f}, {BuildingKind::House, 0.2f}};
  s.minHeight = 9.0f;
  s.maxHeight = 32.0f;
  s.wallColors = {H(0xE8D8B8), H(0xC9A27E), H(0xB8C4CC), H(0xE0B090), H(0xA8B890), H(0xD0D0D8), H(0xE8C060),
                  H(0x90A8C8)};
  s.roofColors = {H(0x6A6A70), H(0x8A7060), H(0x505A64), H(0x9A9088)};
  s.bendChance = 0.3f;
  s.parkedCarChance = 0.25f;
  return s;
}
}  // namespace

// Names are tested before kinds, so a map with one of the four names gets that look whatever its
// kind. With no match the Base look is returned unchanged.
MapStyle StyleFor(const MapDesc& map) {
  MapStyle s = Base();
  if (map.name == "city_harbor") {
    // The id is a label of its own and need not match the map's name.
    s.id = "harbour";
    s.mix = {{BuildingKind::Warehouse, 0.45f}, {BuildingKind::House, 0.35f}, {BuildingKind::MidRise, 0.2f}};
    s.minHeight = 7.0f;
    s.maxHeight = 16.0f;
    s.wallColors = {H(0xC0392B), H(0x2E86AB), H(0xF6C445), H(0xE8E2D0), H(0x3BA99C), H(0xE07A3F), H(0x8E5A9E),
                    H(0x9CB4C8)};
    s.roofColors = {H(0x6B4F3F), H(0x4A5560), H(0x8C3B2E), H(0x7A7A72)};
    s.pavedBlocks = true;
    s.yard = H(0x9A968C);
    // The canal runs between column 1 and column 2.
    s.canalAfterColumn = 1;
    s.seaSouth = true;
    s.bendChance = 0.25f;
    s.treeSpacing = 40.0f;
    // Fog and horizon are close in colour, so distant scenery fades into the sky. MapGenerator
    // also uses the fog colour as the camera's background.
    s.fog = H(0xC8DCE8);
    s.skyHorizon = H(0xD0E4F0);
  } else if (map.name == "city_downtown") {
    s.id = "downtown";
    s.mix = {{BuildingKind::Tower, 0.6f}, {BuildingKind::MidRise, 0.4f}};
    s.minHeight = 18.0f;
    // The tallest range of all the looks.
    s.maxHeight = 72.0f;
    s.buildingDensity = 0.95f;
    s.parkChance = 0.2f;
    s.wallColors = {H(0x7FA7C9), H(0xB8C6D0), H(0xD9CBB0), H(0x5E7F96), H(0xC4B49A), H(0x8FB8B0), H(0xE2E2E6),
                    H(0xA08C7A)};
    s.roofColors = {H(0x55595E), H(0x6E7378), H(0x44484C)};
    s.pavedBlocks = true;
    s.yard = H(0x8C8C88);
    s.treeSpacing = 30.0f;
    s.bendChance = 0.2f;
    s.parkedCarChance = 0.35f;
    s.railAfterRow = -1;
    s.fog = H(0xBCC8D4);
    // Fog starts and ends nearer than the default 90 and 330.
    s.fogStart = 80.0f;
    s.fogEnd = 300.0f;
  } else if (map.name == "city_hills") {
    s.id = "hills";
    s.mix = {{BuildingKind::House, 0.75f}, {BuildingKind::MidRise, 0.25f}};
    s.minHeight = 6.0f;
    s.maxHeight = 15.0f;
    s.buildingDensity = 0.7f;
    s.parkChance = 0.6f;
    // Closer than the default 24; a smaller spacing means more trees.
    s.treeSpacing = 18.0f;
    s.wallColors = {H(0xF2E6C8), H(0xE8C9A0), H(0xF0F0E8), H(0xD8B4A0), H(0xC8D8B0), H(0xF4D58D)};
    s.roofColors = {H(0xB5452F), H(0x9A3A2A), H(0x7A4A36), H(0xC06040)};
    s.grass = H(0x4E8A34);
    s.grassAlt = H(0x6AA040);
    s.bendChance = 0.45f;
    s.parkedCarChance = 0.15f;
    // Lower than the default 50, which dims level ground in DrawMap: its light is about 0.90
    // instead of 0.96.
    s.sunPitch = 42.0f;
  } else if (map.name == "city_outskirts") {
    s.id = "industrial";
    s.mix = {{BuildingKind::Factory, 0.45f}, {BuildingKind::Warehouse, 0.4f}, {BuildingKind::MidRise, 0.15f}};
    s.minHeight = 8.0f;
    s.maxHeight = 22.0f;
    s.buildingDensity = 0.6f;
    s.parkChance = 0.35f;
    s.treeSpacing = 36.0f;
    s.wallColors = {H(0xB0B4B8), H(0x8A9AA8), H(0xC8B890), H(0x6E8C70), H(0xD0A060), H(0x9C6B52)};
    s.roofColors = {H(0x5A6068), H(0x7A8088), H(0x8C5A40)};
    s.grass = H(0x8A9A4A);
    s.grassAlt = H(0xA8A860);
    s.bendChance = 0.35f;
    // The railway crosses between row 1 and row 2; no other look has one.
    s.railAfterRow = 1;
    s.fog = H(0xD8D2C0);
    s.skyHorizon = H(0xE4DCC8);
    s.sun = Color(1.0f, 0.92f, 0.80f);
  } else if (map.kind == "crush") {
    // Chosen by kind, so it serves crush maps under other names too. The roof colours stay those
    // of Base.
    s.id = "arena";
    s.mix = {{BuildingKind::MidRise, 0.5f}, {BuildingKind::Warehouse, 0.3f}, {BuildingKind::Tower, 0.2f}};
    s.minHeight = 10.0f;
    s.maxHeight = 40.0f;
    s.wallColors = {H(0xE74C3C), H(0xF1C40F), H(0x3498DB), H(0x9B59B6), H(0x1ABC9C), H(0xE67E22), H(0xECF0F1)};
    s.pavedBlocks = true;
    s.yard = H(0x7E7A74);
    // No bends and no parked cars in this look.
    s.bendChance = 0.0f;
    s.parkedCarChance = 0.0f;
    s.fog = H(0xF0C8A0);
    s.skyTop = H(0x4A6FB0);
    s.skyHorizon = H(0xF4C89A);
    s.sun = Color(1.0f, 0.88f, 0.72f);
    s.sunPitch = 30.0f;
  } else if (map.kind == "tutorial") {
    // Wall and roof colours, fog and sun all stay as Base leaves them.
    s.id = "school";
    s.mix = {{BuildingKind::House, 0.5f}, {BuildingKind::MidRise, 0.5f}};
    s.minHeight = 7.0f;
    s.maxHeight = 20.0f;
    s.parkChance = 0.5f;
    s.treeSpacing = 22.0f;
    s.bendChance = 0.0f;  // the lessons want straight streets
    s.parkedCarChance = 0.1f;
  }
  return s;
}

}  // namespace fr::mapgen
