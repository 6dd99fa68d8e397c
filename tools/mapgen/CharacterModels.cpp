/*
 * Builds box-and-cylinder people and the keyframe clips that move them. A PersonLook holds colours
 * and a few switches, and BuildPerson turns it into body, arm and leg meshes, each modelled around
 * its own joint. The clip functions address those joints by path: "Body", "Body/ArmL", "LegR", or
 * an empty path for the person's root. Rotations are Euler degrees and positions are in the
 * parent's space, so a curve on "Body" has to include the hip height. Clip::ToJson then writes a
 * finished clip out.
 */
#include "CharacterModels.h"

namespace fr::mapgen {

namespace {
Color C(unsigned rgb) { return Color::Hex(rgb); }

// Rest pose of the arms: hanging, a little away from the body.
constexpr float kArmRest = 0.0f;
}  // namespace

// Boxes are placed by the centre of their base: the leg starts at -0.84 and is 0.84 tall, so its
// top meets the pivot. There is one arm and one leg mesh, both symmetrical in x, so the same mesh
// can serve the left and the right side. Neighbouring boxes overlap slightly, as with the torso
// ending at 0.66 and the neck starting at 0.64, which leaves no gaps.
PersonMeshes BuildPerson(const PersonLook& l) {
  PersonMeshes m;
  const Place at{};
  // Body, pivot at the hips.
  MeshData& b = m.body;
  b.Box(at, {0, -0.06f, 0}, {0.36f, 0.18f, 0.22f}, l.skirt ? l.trousers : l.trousers);
  b.Box(at, {0, 0.10f, 0}, {0.44f, 0.56f, 0.25f}, l.shirt);
  b.Box(at, {0, 0.64f, 0}, {0.12f, 0.08f, 0.12f}, l.skin);
  b.Box(at, {0, 0.70f, 0.01f}, {0.25f, 0.27f, 0.25f}, l.skin);
  b.Box(at, {0, 0.93f, -0.01f}, {0.27f, 0.07f, 0.27f}, l.hair);
  b.Box(at, {0, 0.74f, -0.12f}, {0.27f, l.longHair ? 0.40f : 0.22f, 0.06f}, l.hair);
  // Hangs from 0.82 down to 0.52, behind the neck and the top of the torso.
  if (l.longHair) b.Box(at, {0, 0.52f, -0.12f}, {0.30f, 0.30f, 0.08f}, l.hair);
  // Eyes, so the face reads from the chase camera.
  for (float x : {-0.06f, 0.06f}) b.Box(at, {x, 0.83f, 0.135f}, {0.04f, 0.04f, 0.01f}, C(0x1A1A1A));
  // The skirt belongs to the body mesh, so it does not swing with the legs. It covers the upper
  // half of the 0.84 leg and takes the trousers colour, while the legs themselves turn
  // skin-coloured.
  if (l.skirt) b.Cylinder(at, {0, -0.42f, 0}, 0.30f, 0.21f, 0.42f, 8, l.trousers, false);
  if (l.cap) {
    // Slightly wider than the 0.27 hair box it overlaps, so the hair does not show through its
    // sides.
    b.Box(at, {0, 0.97f, 0}, {0.28f, 0.09f, 0.28f}, l.capColor);
    b.Box(at, {0, 0.97f, 0.17f}, {0.26f, 0.03f, 0.12f}, l.capColor);
  }
  // Arm, pivot at the shoulder: sleeve and hand.
  m.arm.Box(at, {0, -0.52f, 0}, {0.13f, 0.54f, 0.14f}, l.shirt);
  m.arm.Box(at, {0, -0.66f, 0}, {0.10f, 0.14f, 0.11f}, l.skin);
  // Leg, pivot at the hip: trouser leg (bare under a skirt) and shoe.
  m.leg.Box(at, {0, -0.84f, 0}, {0.16f, 0.84f, 0.19f}, l.skirt ? l.skin : l.trousers);
  // The sole lies 0.92 below the pivot, exactly kHipY, which puts the feet on y = 0. The forward
  // offset makes the toe stick out further than the heel.
  m.leg.Box(at, {0, -0.92f, 0.04f}, {0.18f, 0.09f, 0.28f}, l.shoes);
  return m;
}

// An n without a look of its own falls back to the first one, for women and men alike. Shoes keep
// the PersonLook default.
PersonLook PedestrianLook(bool woman, int n) {
  PersonLook l;
  if (woman) {
    l.skirt = true;
    l.longHair = true;
    if (n == 2) {
      l.shirt = C(0xF2C230), l.trousers = C(0x2E5EA8), l.skin = C(0xC68E62), l.hair = C(0x1C1410);
    } else {
      l.shirt = C(0xE86A92), l.trousers = C(0xB0306A), l.skin = C(0xF1C9A5), l.hair = C(0x5A3A22);
    }
    return l;
  }
  switch (n) {
    case 2: l.shirt = C(0xC83A32), l.trousers = C(0x3A4C78), l.skin = C(0xD9A77C), l.hair = C(0x181818); break;
    case 3: l.shirt = C(0x3C8A4A), l.trousers = C(0xB89C6A), l.skin = C(0x7A4E32), l.hair = C(0x101010); break;
    case 4: l.shirt = C(0x2A3450), l.trousers = C(0x242A3C), l.skin = C(0xF0C8A8), l.hair = C(0xD8B860); break;
    default: l.shirt = C(0x3A78C8), l.trousers = C(0x40444A), l.skin = C(0xF1C9A5), l.hair = C(0x6A4424); break;
  }
  return l;
}

PersonLook DriverLook() {
  PersonLook l;
  l.shirt = C(0xF4F4F0);
  l.trousers = C(0x22262E);
  l.skin = C(0xE8B890);
  l.hair = C(0x3A2A1A);
  l.cap = true;
  return l;
}

// Any n other than 0 gives the second look.
PersonLook PassengerLook(int n) {
  PersonLook l;
  if (n == 0) {
    l.skirt = true;
    l.longHair = true;
    l.shirt = C(0x8E5AC8), l.trousers = C(0x4A2A7A), l.skin = C(0xF3D0B0), l.hair = C(0xA0522D);
  } else {
    l.shirt = C(0x56606E), l.trousers = C(0x2C323C), l.skin = C(0xC08A60), l.hair = C(0x141414);
  }
  return l;
}

// Each key becomes a flat array of time, x, y, z, whether the curve is a rotation or a position;
// "property" tells the reader which. The "events" entry is left out when the clip has none, so a
// reader must accept its absence.
json Clip::ToJson() const {
  json j;
  j["name"] = name;
  j["length"] = Num(length);
  j["wrap"] = wrap;
  json cs = json::array();
  for (const ClipCurve& c : curves) {
    json keys = json::array();
    for (const ClipKey& k : c.keys) keys.push_back(json::array({Num(k.t), Num(k.v.x), Num(k.v.y), Num(k.v.z)}));
    cs.push_back(json{{"path", c.path}, {"property", c.property}, {"keys", std::move(keys)}});
  }
  j["curves"] = std::move(cs);
  if (!events.empty()) {
    json es = json::array();
    for (const ClipEvent& e : events) es.push_back(json{{"time", Num(e.time)}, {"function", e.function}});
    j["events"] = std::move(es);
  }
  return j;
}

namespace {
ClipCurve Rot(const std::string& path, std::vector<ClipKey> keys) { return {path, "rotation", std::move(keys)}; }
ClipCurve Pos(const std::string& path, std::vector<ClipKey> keys) { return {path, "position", std::move(keys)}; }

// Position keys replace the body's offset instead of adding to it, so hops are written as this
// plus a rise. A bare zero would drop the hips to the ground.
const Vector3 kBodyRest{0, kHipY, 0};
constexpr float kWheel = -62.0f;  // the driver's arms reach for the wheel

// Legs swing in opposite phase, and each arm goes against the leg on its own side at 80% of the
// angle. The body rises 0.03 twice per cycle, when the legs pass each other. With cycle 1.0 and
// swing 28, the arms reach 22.4 degrees and the body peaks at 0.25 and 0.75. First and last keys
// match, so the loop closes without a jump.
Clip Walk(const std::string& name, float cycle, float swing) {
  Clip c{name, cycle, "loop", {}, {}};
  const float h = cycle * 0.5f;
  c.curves = {Rot("LegL", {{0, {swing, 0, 0}}, {h, {-swing, 0, 0}}, {cycle, {swing, 0, 0}}}),
              Rot("LegR", {{0, {-swing, 0, 0}}, {h, {swing, 0, 0}}, {cycle, {-swing, 0, 0}}}),
              Rot("Body/ArmL", {{0, {-swing * 0.8f, 0, 0}}, {h, {swing * 0.8f, 0, 0}}, {cycle, {-swing * 0.8f, 0, 0}}}),
              Rot("Body/ArmR", {{0, {swing * 0.8f, 0, 0}}, {h, {-swing * 0.8f, 0, 0}}, {cycle, {swing * 0.8f, 0, 0}}}),
              Pos("Body", {{0, kBodyRest}, {h * 0.5f, kBodyRest + Vector3{0, 0.03f, 0}}, {h, kBodyRest},
                           {h * 1.5f, kBodyRest + Vector3{0, 0.03f, 0}}, {cycle, kBodyRest}})};
  return c;
}

// Both arms up and down `times` times, with a little hop.
Clip Cheer(const std::string& name, float length, int times, bool hop) {
  Clip c{name, length, "once", {}, {}};
  std::vector<ClipKey> armL, armR, body;
  // Each raise takes two steps, up and down, so odd keys are up and even keys down. Length 1.2
  // with 2 times gives a step of 0.3, with the arms up at 0.3 and 0.9. `times` must be at least 1,
  // or this divides by zero.
  const float step = length / static_cast<float>(2 * times);
  for (int k = 0; k <= 2 * times; ++k) {
    const float t = step * static_cast<float>(k);
    const bool up = k % 2 == 1;
    armL.push_back({t, {up ? -165.0f : -10.0f, 0, up ? -15.0f : 0.0f}});
    armR.push_back({t, {up ? -165.0f : -10.0f, 0, up ? 15.0f : 0.0f}});
    body.push_back({t, kBodyRest + Vector3{0, hop && up ? 0.18f : 0.0f, 0}});
  }
  // The last key is an even one, at -10 degrees; it is replaced so that the arms end hanging at
  // rest.
  armL.back().v = {kArmRest, 0, 0};
  armR.back().v = {kArmRest, 0, 0};
  // DriverClips patches curves 0 and 1 by index, so the two arms must stay first.
  c.curves = {Rot("Body/ArmL", armL), Rot("Body/ArmR", armR), Pos("Body", body)};
  return c;
}

// Leaning into a turn and back: `roll` degrees (positive leans left).
Clip Lean(const std::string& name, float roll, bool back, float armsL, float armsR, float restArms,
          const std::string& event) {
  Clip c{name, 0.25f, "once", {}, {}};
  // `back` swaps the two ends: without it the clip goes from rest to the lean, with it from the
  // lean to rest. A turn and its reset given the same angles therefore join without a jump.
  const Vector3 leaned{0, 0, roll}, rest{0, 0, 0};
  const Vector3 la{armsL, 0, 0}, ra{armsR, 0, 0}, r0{restArms, 0, 0};
  c.curves = {Rot("Body", {{0, back ? leaned : rest}, {0.25f, back ? rest : leaned}}),
              Rot("Body/ArmL", {{0, back ? la : r0}, {0.25f, back ? r0 : la}}),
              Rot("Body/ArmR", {{0, back ? ra : r0}, {0.25f, back ? r0 : ra}})};
  // Fires on the last key, when the lean is complete.
  if (!event.empty()) c.events.push_back({0.25f, event});
  return c;
}
}  // namespace

std::vector<Clip> DriverClips() {
  std::vector<Clip> out;
  // Waiting at the kerb: a slow look around.
  Clip wait{"man_wait", 2.4f, "loop", {}, {}};
  // Arm curves with two equal keys hold the hands on the wheel while the body turns.
  wait.curves = {Rot("Body", {{0, {0, 0, 0}}, {0.8f, {0, 8, 0}}, {1.6f, {0, -6, 0}}, {2.4f, {0, 0, 0}}}),
                 Rot("Body/ArmL", {{0, {kWheel, 0, 0}}, {2.4f, {kWheel, 0, 0}}}),
                 Rot("Body/ArmR", {{0, {kWheel, 0, 0}}, {2.4f, {kWheel, 0, 0}}})};
  out.push_back(wait);
  // Turning to the passenger's side and waving them in.
  Clip pickup{"man_pickup", 1.4f, "once", {}, {}};
  // The arm goes up to -140 and waves by rolling between 20 and -10 every quarter second, while
  // the body stays turned until 1.1.
  pickup.curves = {Rot("Body", {{0, {0, 0, 0}}, {0.3f, {0, 30, 0}}, {1.1f, {0, 30, 0}}, {1.4f, {0, 0, 0}}}),
                   Rot("Body/ArmR", {{0, {kWheel, 0, 0}}, {0.3f, {-140, 0, 20}}, {0.55f, {-140, 0, -10}},
                                     {0.8f, {-140, 0, 20}}, {1.05f, {-140, 0, -10}}, {1.4f, {kWheel, 0, 0}}})};
  out.push_back(pickup);
  // The arms reach by different amounts, as if turning the wheel, and the right turn swaps the two
  // values.
  out.push_back(Lean("Turn_left", 12.0f, false, -45.0f, -78.0f, kWheel, "HoldDrift"));
  out.push_back(Lean("Turn_right", -12.0f, false, -78.0f, -45.0f, kWheel, "HoldDrift"));
  out.push_back(Lean("Turn_left_reset", 12.0f, true, -45.0f, -78.0f, kWheel, ""));
  out.push_back(Lean("Turn_right_reset", -12.0f, true, -78.0f, -45.0f, kWheel, ""));
  Clip cheer = Cheer("man_cheer", 1.2f, 2, false);
  // Cheer ends with the arms hanging; the driver's have to finish back on the wheel.
  cheer.curves[0].keys.back().v = {kWheel, 0, 0};
  cheer.curves[1].keys.back().v = {kWheel, 0, 0};
  out.push_back(cheer);
  // Ends slumped forward with the arms lowered and has no keys leading back, hence "clamp" rather
  // than "once".
  Clip fail{"man_fail", 0.8f, "clamp", {}, {}};
  fail.curves = {Rot("Body", {{0, {0, 0, 0}}, {0.8f, {18, 0, 0}}}),
                 Rot("Body/ArmL", {{0, {kWheel, 0, 0}}, {0.8f, {-20, 0, 0}}}),
                 Rot("Body/ArmR", {{0, {kWheel, 0, 0}}, {0.8f, {-20, 0, 0}}})};
  out.push_back(fail);
  Clip bye{"man_bye", 1.5f, "once", {}, {}};
  bye.curves = {Rot("Body/ArmR", {{0, {kWheel, 0, 0}}, {0.25f, {-150, 0, 25}}, {0.5f, {-150, 0, -15}},
                                  {0.75f, {-150, 0, 25}}, {1.0f, {-150, 0, -15}}, {1.5f, {kWheel, 0, 0}}}),
                Rot("Body", {{0, {0, 0, 0}}, {0.25f, {0, 25, 0}}, {1.2f, {0, 25, 0}}, {1.5f, {0, 0, 0}}})};
  out.push_back(bye);
  return out;
}

std::vector<Clip> PassengerClips() {
  std::vector<Clip> out;
  const Vector3 seat = kBodyRest;
  // The passenger sits in the taxi's back seat; it boards from beside the right rear door and
  // gets off there (the door, in the passenger's own units: the seat is lower than a standing
  // person's hips).
  const Vector3 door{1.9f, 0.4f, 0}, inSeat{0, 0, 0};
  Clip jump{"npc_jumpcar01", 0.9f, "once", {}, {}};
  // The root crosses from the door to the seat through a raised midpoint, (0.95, 0.7, 0), while
  // the body adds a hop of its own. The legs stay straight until the landing at 0.6, then fold to
  // the sitting angle of -85.
  jump.curves = {Pos("", {{0, door}, {0.3f, (door + inSeat) * 0.5f + Vector3{0, 0.5f, 0}}, {0.6f, inSeat}}),
                 Pos("Body", {{0, seat}, {0.3f, seat + Vector3{0, 0.45f, 0}}, {0.6f, seat}}),
                 Rot("LegL", {{0, {0, 0, 0}}, {0.6f, {0, 0, 0}}, {0.9f, {-85, 0, 0}}}),
                 Rot("LegR", {{0, {0, 0, 0}}, {0.6f, {0, 0, 0}}, {0.9f, {-85, 0, 0}}}),
                 Rot("Body/ArmL", {{0, {0, 0, 0}}, {0.3f, {-120, 0, 0}}, {0.6f, {0, 0, 0}}}),
                 Rot("Body/ArmR", {{0, {0, 0, 0}}, {0.3f, {-120, 0, 0}}, {0.6f, {0, 0, 0}}})};
  out.push_back(jump);
  Clip off{"npc_getoff", 0.8f, "once", {}, {}};
  // Boarding in reverse: the legs straighten first, by 0.3, and the root reaches the door at 0.8,
  // just as the "Walk" event fires.
  off.curves = {Rot("LegL", {{0, {-85, 0, 0}}, {0.3f, {0, 0, 0}}}), Rot("LegR", {{0, {-85, 0, 0}}, {0.3f, {0, 0, 0}}}),
                Pos("Body", {{0, seat}, {0.45f, seat + Vector3{0, 0.35f, 0}}, {0.8f, seat}}),
                Pos("", {{0, inSeat}, {0.45f, (door + inSeat) * 0.5f + Vector3{0, 0.5f, 0}}, {0.8f, door}})};
  off.events = {{0.8f, "Walk"}};
  out.push_back(off);
  // Walking away from the taxi, then gone.
  Clip walk = Walk("npc_walk", 1.0f, 28.0f);
  // Placed just inside the 1.0 cycle, ahead of the point where the loop starts over.
  walk.events = {{0.99f, "Delete"}};
  out.push_back(walk);
  out.push_back(Lean("npc_turnleft", 15.0f, false, -20.0f, 10.0f, 0.0f, "KeepTurn"));
  out.push_back(Lean("npc_turnright", -15.0f, false, 10.0f, -20.0f, 0.0f, "KeepTurn"));
  out.push_back(Lean("npc_turnleft_reset", 15.0f, true, -20.0f, 10.0f, 0.0f, "RestoreNormal"));
  out.push_back(Lean("npc_turnright_reset", -15.0f, true, 10.0f, -20.0f, 0.0f, "RestoreNormal"));
  out.push_back(Cheer("npc_cheer01", 1.2f, 2, false));
  out.push_back(Cheer("npc_cheer02", 1.2f, 2, true));
  out.push_back(Cheer("npc_cheer03", 1.5f, 3, true));
  Clip fail{"npc_fail", 0.8f, "clamp", {}, {}};
  fail.curves = {Rot("Body", {{0, {0, 0, 0}}, {0.8f, {20, 0, 0}}}),
                 Rot("Body/ArmL", {{0, {0, 0, 0}}, {0.8f, {-35, 0, -20}}}),
                 Rot("Body/ArmR", {{0, {0, 0, 0}}, {0.8f, {-35, 0, 20}}})};
  out.push_back(fail);
  // The clips played in the seat put the passenger there, seated, so that one started before the
  // boarding hop has ended (a cheer at a coin) does not leave it hanging beside the door.
  for (Clip& c : out) {
    // These two move the root and legs themselves, and a second curve for the same part would
    // conflict. Clips must be added to `out` before this loop to get the seat pose.
    if (c.name == "npc_jumpcar01" || c.name == "npc_getoff") continue;
    const bool walking = c.name == "npc_walk";
    // A single key holds the part still for the whole clip. The walk starts at the door, where
    // npc_getoff leaves the passenger, and keeps its own leg curves.
    c.curves.push_back(Pos("", {{0, walking ? door : inSeat}}));
    if (walking) continue;
    c.curves.push_back(Rot("LegL", {{0, {-85, 0, 0}}}));
    c.curves.push_back(Rot("LegR", {{0, {-85, 0, 0}}}));
  }
  return out;
}

std::vector<Clip> PedestrianClips() {
  std::vector<Clip> out;
  out.push_back(Walk("npc_walk", 1.1f, 24.0f));
  // Jumping out of the taxi's way: arms up, a hop and a lean.
  Clip dodge{"npc_dodge", 0.6f, "once", {}, {}};
  // The hop peaks at 0.25 and lands at 0.6, but the body stays tilted by 10 degrees and the arms
  // stay partly raised at the end.
  dodge.curves = {Pos("Body", {{0, kBodyRest}, {0.25f, kBodyRest + Vector3{0, 0.4f, 0}}, {0.6f, kBodyRest}}),
                  Rot("Body", {{0, {0, 0, 0}}, {0.25f, {0, 0, 25}}, {0.6f, {0, 0, 10}}}),
                  Rot("Body/ArmL", {{0, {0, 0, 0}}, {0.2f, {-160, 0, -20}}, {0.6f, {-100, 0, 0}}}),
                  Rot("Body/ArmR", {{0, {0, 0, 0}}, {0.2f, {-160, 0, 20}}, {0.6f, {-100, 0, 0}}}),
                  Rot("LegL", {{0, {0, 0, 0}}, {0.25f, {-30, 0, 0}}, {0.6f, {0, 0, 0}}}),
                  Rot("LegR", {{0, {0, 0, 0}}, {0.25f, {20, 0, 0}}, {0.6f, {0, 0, 0}}})};
  out.push_back(dodge);
  return out;
}

Clip CoinSpinClip() {
  Clip c{"coin_spin", 1.6f, "loop", {}, {}};
  // Quarter-turn keys keep the spin even and its direction clear, since 0 and 360 are the same
  // orientation. That also lets the loop restart unseen, along with the bob, which returns to 1.0.
  c.curves = {Rot("Coin", {{0, {0, 0, 0}}, {0.4f, {0, 90, 0}}, {0.8f, {0, 180, 0}}, {1.2f, {0, 270, 0}}, {1.6f, {0, 360, 0}}}),
              Pos("Coin", {{0, {0, 1.0f, 0}}, {0.8f, {0, 1.25f, 0}}, {1.6f, {0, 1.0f, 0}}})};
  return c;
}

}  // namespace fr::mapgen
