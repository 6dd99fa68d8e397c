#include "VehicleModels.h"

#include <algorithm>
#include <cmath>

#include "Palette.h"

namespace fr::mapgen {

using namespace palette;

namespace {
Color Shade(const Color& c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a}; }

struct Shape {
  float belt;       // top of the lower body
  float roof;       // roof height
  float hood;       // length of the hood from the front
  float trunk;      // length of the boot from the back (0: hatch/van)
  float windshield; // horizontal run of the windscreen
  float rear;       // horizontal run of the rear window
  float inset;      // how much narrower the cabin is than the body, each side
};

Shape ShapeOf(const CarLook& l) {
  switch (l.type) {
    case CarType::Sedan: return {0.95f, 1.48f, 1.15f, 0.85f, 0.70f, 0.55f, 0.14f};
    case CarType::Hatchback: return {0.95f, 1.55f, 0.95f, 0.15f, 0.65f, 0.30f, 0.13f};
    case CarType::Wagon: return {0.98f, 1.58f, 1.10f, 0.12f, 0.70f, 0.15f, 0.12f};
    case CarType::Coupe: return {0.82f, 1.22f, 1.30f, 0.70f, 0.95f, 0.85f, 0.16f};
    case CarType::Van: return {1.05f, 2.05f, 0.75f, 0.05f, 0.55f, 0.05f, 0.08f};
    case CarType::Pickup: return {1.05f, 1.75f, 1.10f, 1.75f, 0.55f, 0.10f, 0.12f};
    case CarType::Bus: return {1.10f, 3.05f, 0.10f, 0.05f, 0.25f, 0.05f, 0.04f};
  }
  return {};
}
}  // namespace

CarMesh BuildCar(const CarLook& l) {
  CarMesh out;
  const Shape s = ShapeOf(l);
  const float L = l.length, W = l.width, hw = W * 0.5f, zf = L * 0.5f, zb = -L * 0.5f;
  const float R = l.wheelRadius, floorY = R * 0.75f;
  out.length = L;
  out.width = W;
  out.roofY = s.roof;
  out.height = s.roof;
  out.wheelBase = L * (l.type == CarType::Bus ? 0.62f : 0.60f);
  out.track = W - 0.3f;
  out.exhaustZ = zb + 0.05f;
  const Place at{};
  MeshData& b = out.body;
  const Color body = l.body, lower = Shade(l.body, 0.82f), trim = kDark;

  // Lower body: a side profile extruded across the car. Points go clockwise seen from the
  // right (+x): up the back, forward over the top, down the front.
  std::vector<MeshData::ProfilePoint> low = {
      {zb + 0.12f, floorY, 0.0f, trim},
      {zb, floorY + 0.22f, 0.0f, lower},
      {zb + 0.05f, s.belt - 0.10f, 0.0f, body},
      {zb + 0.25f, s.belt, 0.0f, body},
      {zf - s.hood * 0.25f, s.belt - 0.06f, 0.0f, body},
      {zf, s.belt - 0.28f, 0.0f, lower},
      {zf, floorY + 0.20f, 0.0f, trim},
      {zf - 0.12f, floorY, 0.0f, trim},
  };
  if (l.type == CarType::Bus) {
    low = {{zb, floorY, 0, trim}, {zb, s.belt, 0, body}, {zf, s.belt, 0, body}, {zf, floorY, 0, trim}};
  }
  b.Extrude(at, low, hw, body);

  // Cabin: windscreen, roof and back window over the belt line. Sides are glass.
  const float c0 = zb + std::max(0.05f, s.trunk), c3 = zf - s.hood;
  const float c1 = c0 + s.rear, c2 = c3 - s.windshield;
  const float in = s.inset;
  MeshData& glass = out.glass;
  if (l.type == CarType::Pickup) {
    // Cab only; the bed behind it is open.
    const float cabBack = zb + s.trunk;
    glass.Extrude(at, {{cabBack, s.belt, in, kGlass}, {cabBack + 0.05f, s.roof, in, body}, {c2, s.roof, in, kGlass},
                       {c3, s.belt, in, kGlass}}, hw, kGlass);
    b.Box(at, {0, s.belt, zb + s.trunk * 0.5f}, {W - 0.1f, 0.05f, s.trunk - 0.2f}, kDark);
    for (float x : {-hw + 0.08f, hw - 0.08f}) b.Box(at, {x, s.belt, zb + s.trunk * 0.5f}, {0.16f, 0.35f, s.trunk - 0.1f}, body);
    b.Box(at, {0, s.belt, zb + 0.1f}, {W - 0.1f, 0.35f, 0.16f}, body);
  } else {
    glass.Extrude(at, {{c0, s.belt, in, kGlass}, {c1, s.roof, in, kGlass}, {c2, s.roof, in, kGlass}, {c3, s.belt, in, kGlass}},
                  hw, kGlass);
  }
  // Roof panel and pillars in the body colour.
  const float roofStart = l.type == CarType::Pickup ? zb + s.trunk + 0.05f : c1;
  b.Box(at, {0, s.roof - 0.02f, (roofStart + c2) * 0.5f}, {W - 2.0f * in + 0.04f, 0.09f, c2 - roofStart + 0.08f}, body);
  const float pillarX = hw - in - 0.02f;
  for (float x : {-pillarX, pillarX}) {
    const float bz = (roofStart + c2) * 0.5f;
    b.Box(at, {x, s.belt, bz}, {0.07f, s.roof - s.belt, 0.16f}, body);  // the middle pillar
    if (l.type == CarType::Bus) {
      for (float z = zb + 1.2f; z < zf - 1.0f; z += 1.6f) b.Box(at, {x, s.belt, z}, {0.07f, s.roof - s.belt, 0.14f}, body);
    }
  }
  if (l.type == CarType::Bus) {
    // Destination board and a white roof.
    b.Box2(at, {0, s.roof, 0}, {W - 0.1f, 0.12f, L - 0.2f}, Color{0.92f, 0.92f, 0.9f}, Color{0.95f, 0.95f, 0.93f});
    b.Box(at, {0, s.roof - 0.45f, zf - 0.02f}, {W * 0.7f, 0.35f, 0.06f}, kAmber);
  }

  // Wheels with hub caps, and dark arches over them.
  const float wz = out.wheelBase * 0.5f, wx = hw - 0.16f;
  for (float z : {-wz, wz}) {
    for (float x : {-wx, wx}) {
      b.CylinderX(at, {x, R, z}, R, 0.30f, 10, kTyre, kTyre);
      b.CylinderX(at, {x + (x > 0 ? 0.16f : -0.16f), R, z}, R * 0.55f, 0.02f, 8, kHub, kHub);
    }
    b.Box(at, {0, floorY - 0.02f, z}, {W + 0.02f, 0.1f, 2.0f * R + 0.2f}, trim);
  }
  if (l.type == CarType::Bus) {
    for (float x : {-wx, wx}) b.CylinderX(at, {x, R, -wz + 1.3f}, R, 0.30f, 10, kTyre, kTyre);
  }

  // Lights and bumpers.
  const float lightY = s.belt - (l.type == CarType::Bus ? 0.6f : 0.42f);
  for (float x : {-hw + 0.32f, hw - 0.32f}) {
    b.Box(at, {x, lightY, zf - 0.02f}, {0.42f, 0.16f, 0.08f}, kHeadlight);
    b.Box(at, {x, lightY + 0.05f, zb + 0.02f}, {0.36f, 0.14f, 0.08f}, kTaillight);
  }
  b.Box(at, {0, floorY + 0.02f, zf + 0.03f}, {W - 0.1f, 0.22f, 0.12f}, trim);
  b.Box(at, {0, floorY + 0.02f, zb - 0.03f}, {W - 0.1f, 0.22f, 0.12f}, trim);
  // Grille and number plates.
  b.Box(at, {0, lightY - 0.04f, zf + 0.01f}, {W * 0.36f, 0.2f, 0.06f}, trim);
  b.Box(at, {0, floorY + 0.26f, zb - 0.06f}, {0.5f, 0.14f, 0.03f}, Color{0.95f, 0.95f, 0.9f});
  // Side mirrors.
  if (l.type != CarType::Bus) {
    for (float x : {-hw - 0.06f, hw + 0.06f}) b.Box(at, {x, s.belt + 0.05f, c3 - 0.15f}, {0.14f, 0.14f, 0.22f}, body);
  }

  if (l.taxi) {
    // Roof sign: white box with a yellow top and a dark band, and a chequered band on the sides.
    const float sz = (c1 + c2) * 0.5f;
    b.Box2(at, {0, s.roof + 0.07f, sz}, {0.95f, 0.30f, 0.38f}, Color{0.98f, 0.98f, 0.95f}, kTaxiYellow);
    b.Box(at, {0, s.roof + 0.14f, sz}, {0.97f, 0.10f, 0.40f}, kDark);
    const float bandY = s.belt - 0.26f, sq = 0.16f;
    for (int side : {-1, 1}) {
      const float x = static_cast<float>(side) * (hw + 0.005f);
      int k = 0;
      for (float z = zb + 0.45f; z < zf - 0.55f; z += sq, ++k) {
        for (int row = 0; row < 2; ++row) {
          const Color c = (k + row) % 2 == 0 ? kDark : Color{0.97f, 0.97f, 0.95f};
          const float y = bandY + sq * static_cast<float>(row);
          const Vector3 p0{x, y, z}, p1{x, y + sq, z}, p2{x, y + sq, z + sq}, p3{x, y, z + sq};
          if (side > 0) b.Quad(p0, p1, p2, p3, c);
          else b.Quad(p3, p2, p1, p0, c);
        }
      }
    }
  }
  if (l.stripes) {
    for (float x : {-0.28f, 0.28f}) {
      b.Box(at, {x, s.belt - 0.02f, zf - s.hood * 0.5f}, {0.22f, 0.05f, s.hood}, l.accent);
      b.Box(at, {x, s.roof + 0.03f, (c1 + c2) * 0.5f}, {0.22f, 0.04f, c2 - c1}, l.accent);
    }
  }
  if (l.spoiler) {
    for (float x : {-hw + 0.3f, hw - 0.3f}) b.Box(at, {x, s.belt, zb + 0.25f}, {0.08f, 0.28f, 0.12f}, trim);
    b.Box(at, {0, s.belt + 0.28f, zb + 0.22f}, {W - 0.3f, 0.06f, 0.38f}, l.accent);
  }
  return out;
}

CarLook TaxiLook(int model) {
  CarLook l;
  l.taxi = true;
  switch (model) {
    case 2:  // City Runner: a nimble lime hatchback
      l.type = CarType::Hatchback;
      l.length = 4.0f;
      l.width = 1.85f;
      l.body = {0.72f, 0.90f, 0.12f};
      break;
    case 3:  // Night Express: a long midnight-blue estate with yellow stripes
      l.type = CarType::Wagon;
      l.length = 4.9f;
      l.width = 1.95f;
      l.body = {0.12f, 0.18f, 0.50f};
      l.accent = kTaxiYellow;
      l.stripes = true;
      break;
    case 4:  // Thunder Taxi: a low red coupe with a spoiler
      l.type = CarType::Coupe;
      l.length = 4.5f;
      l.width = 2.0f;
      l.body = {0.85f, 0.10f, 0.08f};
      l.accent = kTaxiYellow;
      l.stripes = true;
      l.spoiler = true;
      break;
    default:  // Yellow Cab: the classic saloon
      l.type = CarType::Sedan;
      l.length = 4.6f;
      l.width = 1.9f;
      l.body = kTaxiYellow;
      break;
  }
  return l;
}

CarLook TrafficLook(int n) {
  CarLook l;
  switch (n) {
    case 2:
      l.type = CarType::Sedan;
      l.body = {0.78f, 0.12f, 0.16f};
      l.length = 4.5f;
      break;
    case 3:
      l.type = CarType::Bus;
      l.length = 10.5f;
      l.width = 2.6f;
      l.wheelRadius = 0.55f;
      l.body = {0.16f, 0.62f, 0.42f};
      break;
    default:
      l.type = CarType::Hatchback;
      l.body = {0.18f, 0.45f, 0.85f};
      l.length = 3.9f;
      l.width = 1.8f;
      break;
  }
  return l;
}

CarLook ParkedLook(int n) {
  CarLook l;
  switch (n) {
    case 2:
      l.type = CarType::Van;
      l.body = {0.93f, 0.93f, 0.90f};
      l.length = 4.8f;
      l.width = 2.0f;
      l.wheelRadius = 0.4f;
      break;
    case 3:
      l.type = CarType::Sedan;
      l.body = {0.45f, 0.55f, 0.50f};
      break;
    default:
      l.type = CarType::Pickup;
      l.body = {0.92f, 0.48f, 0.12f};
      l.length = 4.9f;
      l.width = 1.95f;
      l.wheelRadius = 0.42f;
      break;
  }
  return l;
}

}  // namespace fr::mapgen
