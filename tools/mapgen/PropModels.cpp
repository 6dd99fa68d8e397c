/*
 * Builds small coloured meshes from boxes, cylinders, extruded profiles and flat faces, and writes
 * them out together with the materials and the facade texture. Each builder starts from an empty
 * MeshData, takes a road width at most, and returns the finished mesh; the builders share no
 * state, so their order is free. AddSharedProps is the one way in: it hands each result to the
 * OutputSet under a fixed path and runs the two width-dependent builders once for each road width.
 */
#include "PropModels.h"

#include <cmath>

#include "GroundBuilder.h"
#include "Palette.h"
#include "TextureGen.h"

namespace fr::mapgen {

using namespace palette;

namespace {
MeshData TaxiStand() {
  MeshData m;
  const Place at{};
  m.Box(at, {0, 0, 0}, {0.14f, 3.0f, 0.14f}, kPole);
  m.Box2(at, {0, 2.3f, 0}, {0.12f, 0.9f, 1.1f}, kTaxiYellow, kDark);
  // The plate's centre at x 0.07 puts its 0.02 thickness from 0.06 to 0.08, just outside the
  // sign's half depth of 0.06. Any closer and it would sink into the sign.
  m.Box(at, {0.07f, 2.55f, 0}, {0.02f, 0.25f, 0.8f}, kDark);
  return m;
}

// A fat arrow pointing down, hovering over the destination.
MeshData ArrowEnd() {
  MeshData m;
  const Place at{};
  const Color c{1.0f, 0.82f, 0.15f};
  m.Box(at, {0, 7.2f, 0}, {0.7f, 1.8f, 0.7f}, c);
  // The radius grows from 0 at y 5.6 to 1.5 at 7.2, so the point is at the bottom and the wide end
  // meets the shaft, which begins at 7.2. Moving one part means moving the other.
  m.Cylinder(at, {0, 5.6f, 0}, 0.0f, 1.5f, 1.6f, 4, c, true);
  return m;
}

MeshData GoalRing() {
  MeshData m;
  // The count is even so that the two colours still alternate where the ring closes: segment 23 is
  // odd and segment 0 is even. Each segment spans 15 degrees.
  const int n = 24;
  const float r0 = 3.0f, r1 = 3.6f;
  for (int k = 0; k < n; ++k) {
    const float a0 = 6.2831853f * static_cast<float>(k) / n, a1 = 6.2831853f * static_cast<float>(k + 1) / n;
    const Vector3 i0{std::sin(a0) * r0, 0, std::cos(a0) * r0}, i1{std::sin(a1) * r0, 0, std::cos(a1) * r0};
    const Vector3 o0{std::sin(a0) * r1, 0, std::cos(a0) * r1}, o1{std::sin(a1) * r1, 0, std::cos(a1) * r1};
    m.Quad(i0, o0, o1, i1, k % 2 == 0 ? Color{1.0f, 0.85f, 0.2f} : Color{1.0f, 0.55f, 0.1f});
  }
  return m;
}

MeshData GoalBoard() {
  MeshData m;
  const Place at{};
  for (float z : {-1.1f, 1.1f}) m.Box(at, {0, 0, z}, {0.14f, 2.6f, 0.14f}, kPole);
  m.Box2(at, {0, 1.6f, 0}, {0.14f, 1.2f, 2.6f}, {0.12f, 0.55f, 0.32f}, kDark);
  // Same layering as on the taxi stand: the strip covers x 0.07 to 0.09, against a board half
  // depth of 0.07.
  m.Box(at, {0.08f, 1.95f, 0}, {0.02f, 0.3f, 2.0f}, Color{0.95f, 0.95f, 0.92f});
  return m;
}

// A hump over the whole road: up, a short flat top, down; striped like a stunt ramp.
MeshData Ramp(float width) {
  MeshData m;
  const Color orange{0.98f, 0.55f, 0.10f}, white{0.95f, 0.95f, 0.92f};
  std::vector<MeshData::ProfilePoint> p = {
      {-6.0f, 0.0f, 0.0f, orange}, {-1.5f, 1.3f, 0.0f, white}, {1.5f, 1.3f, 0.0f, orange}, {6.0f, 0.0f, 0.0f, kDark}};
  // The half width stops 0.5 short of the road's edge on each side: a 19 wide road gets a hump 18
  // wide.
  m.Extrude({}, p, width * 0.5f - 0.5f, kDark);
  // Chevrons on the slopes.
  auto slopeY = [](float z) { return 1.3f * (6.0f - std::fabs(z)) / 4.5f + 0.02f; };
  // A 19 wide road gets stripes starting at x -7.5, -4.5, -1.5, 1.5 and 4.5, five on each slope.
  // Both ends of a stripe take their height from slopeY, about 0.31 at z 5 and 1.03 at z 2.5,
  // which includes a lift of 0.02 so that the stripe does not flicker against the slope. A change
  // to the profile's 1.3, 6.0 or 1.5 has to be repeated in slopeY.
  for (float x = -width * 0.5f + 2.0f; x < width * 0.5f - 2.0f; x += 3.0f) {
    for (float sgn : {-1.0f, 1.0f}) {
      const float z0 = sgn * 5.0f, z1 = sgn * 2.5f;
      QuadFacing(m, {x, slopeY(z0), z0}, {x + 0.9f, slopeY(z0), z0}, {x + 0.9f, slopeY(z1), z1}, {x, slopeY(z1), z1},
                 Vector3::up(), kDark);
    }
  }
  return m;
}

MeshData RoadWorks(float width) {
  MeshData m;
  const Place at{};
  // The barrier is centred and covers about half the road: at width 19 the span is 8.5, with posts
  // at x -4.25 and 4.25.
  const float span = width * 0.5f - 1.0f, hx = span * 0.5f;
  for (float x : {-hx, hx}) m.Box(at, {x, 0, 0}, {0.2f, 1.5f, 0.2f}, kPole);
  // Two striped boards.
  const int stripes = static_cast<int>(span / 0.8f);
  // The span is divided evenly among whole stripes: 8.5 gives 10 stripes of 0.85. The extra 0.01
  // in width makes neighbours overlap slightly, so rounding leaves no gap between them.
  for (int k = 0; k < stripes; ++k) {
    const float x = -hx + (static_cast<float>(k) + 0.5f) * span / static_cast<float>(stripes);
    const Color c = k % 2 == 0 ? kRed : Color{0.96f, 0.96f, 0.94f};
    for (float y : {0.55f, 1.05f}) m.Box(at, {x, y, 0}, {span / static_cast<float>(stripes) + 0.01f, 0.32f, 0.08f}, c);
  }
  m.Box(at, {-hx, 1.5f, 0}, {0.3f, 0.3f, 0.3f}, kAmber);
  m.Box(at, {hx, 1.5f, 0}, {0.3f, 0.3f, 0.3f}, kAmber);
  // Cones in front and behind.
  for (float x = -hx + 0.5f; x <= hx; x += 2.2f) {
    for (float z : {-2.2f, 2.2f}) {
      m.Box(at, {x, 0, z}, {0.6f, 0.06f, 0.6f}, Color{0.95f, 0.45f, 0.1f});
      m.Cylinder(at, {x, 0.06f, z}, 0.26f, 0.04f, 0.75f, 6, Color{0.95f, 0.45f, 0.1f}, false);
      m.Cylinder(at, {x, 0.35f, z}, 0.17f, 0.14f, 0.12f, 6, Color{0.96f, 0.96f, 0.94f}, false);
    }
  }
  return m;
}

// The camera's direction arrow: flat, pointing along +z.
MeshData PlayerArrow() {
  MeshData m;
  const Color c{0.25f, 0.95f, 0.35f}, edge{0.1f, 0.5f, 0.15f};
  const float y = 0.05f;
  std::vector<MeshData::ProfilePoint> p = {{-0.5f, 0.0f, 0.0f, edge}, {-0.5f, y, 0.0f, c}, {0.2f, y, 0.0f, c}, {0.2f, 0.0f, 0.0f, edge}};
  m.Extrude({}, p, 0.18f, c);
  // The head: a flat triangle.
  m.TriangleFace({-0.42f, y, 0.2f}, {0.0f, y, 0.75f}, {0.42f, y, 0.2f}, c);
  // The underside lists its corners in the opposite order to the top, so that it faces down.
  m.TriangleFace({0.42f, 0.0f, 0.2f}, {0.0f, 0.0f, 0.75f}, {-0.42f, 0.0f, 0.2f}, edge);
  return m;
}
}  // namespace

void AddSharedProps(OutputSet& out) {
  out.Json(kPlainMaterial, json{{"color", "#FFFFFF"}});
  out.Json(kFacadeMaterial, json{{"color", "#FFFFFF"}, {"texture", "Textures/Gen/Facade.png"}, {"repeat", true}});
  out.Json(kWaterMaterial, json{{"color", json::array({0.22, 0.47, 0.62, 0.82})}, {"blend", "transparent"}});
  out.Json(kGlowMaterial, json{{"color", "#FFFFFF"}, {"unlit", true}});
  out.Json(kGlassMaterial,
           json{{"color", json::array({0.55, 0.72, 0.85, 0.45})}, {"blend", "transparent"}, {"doubleSided", true}});
  // The path must stay equal to the facade material's "texture" value above, which is how the
  // material finds the image.
  out.Binary("Textures/Gen/Facade.png", FacadeTexture());
  out.Mesh("Meshes/Props/TaxiStand.json", TaxiStand());
  out.Mesh("Meshes/Props/ArrowEnd.json", ArrowEnd());
  out.Mesh("Meshes/Props/GoalRing.json", GoalRing());
  out.Mesh("Meshes/Props/GoalBoard.json", GoalBoard());
  out.Mesh("Meshes/Props/PlayerArrow.json", PlayerArrow());
  // Widths come out as 19, 27 and 35, and the whole number becomes part of the file name, as in
  // Ramp_19.json. The formula is the inverse of RoadGeo::laneCount, which turns these widths back
  // into 2, 3 and 4 lanes.
  for (int lanes = 2; lanes <= 4; ++lanes) {
    const float w = 8.0f * static_cast<float>(lanes) + 3.0f;
    out.Mesh("Meshes/Props/Ramp_" + std::to_string(static_cast<int>(w)) + ".json", Ramp(w));
    out.Mesh("Meshes/Props/RoadWorks_" + std::to_string(static_cast<int>(w)) + ".json", RoadWorks(w));
  }
}

}  // namespace fr::mapgen
