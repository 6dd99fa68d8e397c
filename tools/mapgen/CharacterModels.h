#pragma once
#include <string>
#include <vector>

#include "JsonOut.h"
#include "MeshData.h"

namespace fr::mapgen {

// A low-poly person: a body (hips, torso, head) with two arms below it, and two legs, each on
// its own pivot so that clips can swing them. Facing +z, feet on y = 0.
struct PersonLook {
  Color shirt, trousers, skin, hair, shoes{0.15f, 0.13f, 0.12f};
  bool skirt = false;
  bool longHair = false;
  bool cap = false;  // the taxi driver's cap
  Color capColor{0.95f, 0.78f, 0.1f};
};

struct PersonMeshes {
  MeshData body, arm, leg;
};

PersonMeshes BuildPerson(const PersonLook& look);

// Pivots of the parts, relative to the person's root (arms relative to the body).
inline constexpr float kHipY = 0.92f;
inline constexpr float kShoulderX = 0.29f, kShoulderY = 0.62f;
inline constexpr float kLegX = 0.11f;

PersonLook PedestrianLook(bool woman, int n);  // Man01..04, Woman01..02
PersonLook DriverLook();
PersonLook PassengerLook(int n);  // 0, 1

// An animation clip as written to its file.
struct ClipKey {
  float t;
  Vector3 v;
};
struct ClipCurve {
  std::string path, property;  // "rotation" (Euler degrees) or "position"
  std::vector<ClipKey> keys;
};
struct ClipEvent {
  float time;
  std::string function;
};
struct Clip {
  std::string name;
  float length = 1.0f;
  std::string wrap = "once";
  std::vector<ClipCurve> curves;
  std::vector<ClipEvent> events;
  json ToJson() const;
};

// The clip sets the game plays by name.
std::vector<Clip> DriverClips();
std::vector<Clip> PassengerClips();
std::vector<Clip> PedestrianClips();
Clip CoinSpinClip();

}  // namespace fr::mapgen
