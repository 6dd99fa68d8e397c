#pragma once
#include "OutputSet.h"

namespace fr::mapgen {

// Shared small meshes of the map scenes (markers, ramps, road works, the camera's arrow) and
// the generated materials and textures they and the maps use.
void AddSharedProps(OutputSet& out);

// Materials by resource path.
inline constexpr const char* kPlainMaterial = "Materials/Gen/Plain.json";
inline constexpr const char* kFacadeMaterial = "Materials/Gen/Facade.json";
inline constexpr const char* kWaterMaterial = "Materials/Gen/Water.json";
inline constexpr const char* kGlowMaterial = "Materials/Gen/Glow.json";
inline constexpr const char* kGlassMaterial = "Materials/Gen/TaxiGlass.json";

}  // namespace fr::mapgen
