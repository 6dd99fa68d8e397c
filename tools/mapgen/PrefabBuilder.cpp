/*
 * Assembles the object trees for taxis, traffic, parked cars, people and the coin as JSON, and
 * puts them with their meshes and animation clips into the output set. Each builder method stores
 * its meshes first, because out_.Mesh returns the path that the mesh component must name, and then
 * returns a root object that Template files. Build drives it all and must fill the three clip
 * lists before making templates, since the taxi, pedestrian and passenger builders copy those
 * lists into their Animation components.
 */
#include "PrefabBuilder.h"

#include <algorithm>
#include <cmath>

#include "Palette.h"
#include "PropModels.h"
#include "StageObjects.h"
#include "core/Constant.h"

namespace fr::mapgen {

using namespace palette;

namespace {
// The filter names the shape and the renderer its material; the pair goes on one object as its
// component list.
json MeshParts(const std::string& mesh, const std::string& material) {
  json f = Component("MeshFilter");
  f["mesh"] = mesh;
  json r = Component("MeshRenderer");
  r["material"] = material;
  return json::array({f, r});
}

// Empty lists are left out of the document altogether, so a bare marker such as CenterOfMass has
// neither key. Code that looks for "components" has to test for it first.
json Child(const std::string& name, const Vector3& pos, json components = json::array(), json children = json::array()) {
  json o = Object(name, pos);
  if (!components.empty()) o["components"] = std::move(components);
  if (!children.empty()) o["children"] = std::move(children);
  return o;
}

// With `trigger` false the isTrigger key is not written at all; the taxi uses this for its solid
// body.
json BoxTrigger(const Vector3& center, const Vector3& size, bool trigger = true) {
  json c = Component("BoxCollider");
  if (trigger) c["isTrigger"] = true;
  c["center"] = Vec(center);
  c["size"] = Vec(size);
  return c;
}

// Goes with a WaypointMover on traffic cars and pedestrians: forces and gravity must not push an
// object whose path is set by its mover.
json KinematicBody() {
  json b = Component("Rigidbody");
  b["isKinematic"] = true;
  b["useGravity"] = false;
  return b;
}

// `w` is the extent across the object and `l` the extent along it. Callers with a car pass its
// footprint plus a margin, so the shadow shows around the edges.
json Shadow(float w, float l) {
  json s = Component("BlobShadow");
  s["size"] = Vec2(w, l);
  return s;
}

// Flattens each key to [time, r, g, b, a]: the nitro's last key becomes [1, 0.3, 0.5, 1, 0], blue
// faded to nothing at the end of the particle's life.
json Keys(std::initializer_list<std::pair<float, Color>> keys) {
  json a = json::array();
  for (const auto& [t, c] : keys) a.push_back(json::array({Num(t), Num(c.r), Num(c.g), Num(c.b), Num(c.a)}));
  return a;
}

// Same layout as Keys with a single value: the smoke's [0, 0.6] and [1, 3] make a puff grow
// fivefold.
json Sizes(std::initializer_list<std::pair<float, float>> keys) {
  json a = json::array();
  for (const auto& [t, s] : keys) a.push_back(json::array({Num(t), Num(s)}));
  return a;
}

// Only the fields passed in are written, so an effect lists just the settings it needs.
json Particles(std::initializer_list<std::pair<const char*, json>> fields) {
  json p = Component("ParticleSystem");
  for (const auto& [k, v] : fields) p[k] = v;
  return p;
}

// The taxi's effects, at the paths the taxi's code addresses (under "TaxiModel").
json Effects(const CarMesh& car) {
  // The car is centred on its origin with the front toward +z, so the rear is at minus half the
  // length: a car 4 long ends at z = -2.
  const float back = -car.length * 0.5f;
  json kids = json::array();
  // Nitro: blue flames out of the back.
  json nitro = Particles({{"looping", true}, {"playOnAwake", false}, {"duration", 1.0}, {"startLifetime", json::array({0.18, 0.32})},
                          {"startSpeed", json::array({9, 13})}, {"startSize", json::array({0.45, 0.7})}, {"rateOverTime", 90},
                          {"shape", "cone"}, {"shapeAngle", 8}, {"shapeRadius", 0.15}, {"blend", "additive"},
                          {"lengthScale", 0.5}, {"startColor", Rgba({0.45f, 0.75f, 1.0f, 1.0f})},
                          {"colorOverLifetime", Keys({{0.0f, {1, 1, 1, 1}}, {1.0f, {0.3f, 0.5f, 1.0f, 0.0f}}})},
                          {"sizeOverLifetime", Sizes({{0.0f, 1.0f}, {1.0f, 0.2f}})}});
  // Each effect is a holder at the origin with its emitters below it. Here both levels share a
  // name, so the jet's path ends in "jiasu/jiasu". Renaming either level breaks the lookup by
  // path.
  json jiasu = Object("jiasu", {0, 0, 0});
  // The half turn points the flames backwards; the extra 0.1 starts them just behind the body.
  json jet = Object("jiasu", {0, 0.45f, back - 0.1f}, 180.0f);
  jet["components"] = json::array({nitro});
  jiasu["children"] = json::array({jet});
  kids.push_back(jiasu);
  // Exhaust smoke, one system per pipe.
  json smoke = Object("qicheyan", {});
  json pipes = json::array();
  for (float x : {-0.45f, 0.45f}) {
    // The only effect here that plays from the start; the others have playOnAwake off and wait to
    // be started.
    json s = Particles({{"looping", true}, {"playOnAwake", true}, {"startLifetime", json::array({0.8, 1.4})},
                        {"startSpeed", json::array({1.0, 2.2})}, {"startSize", json::array({0.25, 0.4})}, {"rateOverTime", 16},
                        {"shape", "cone"}, {"shapeAngle", 15}, {"shapeRadius", 0.05},
                        {"startColor", Rgba({0.78f, 0.78f, 0.8f, 0.55f})}, {"gravityModifier", -0.05},
                        {"colorOverLifetime", Keys({{0.0f, {1, 1, 1, 0.8f}}, {1.0f, {1, 1, 1, 0.0f}}})},
                        {"sizeOverLifetime", Sizes({{0.0f, 0.6f}, {1.0f, 3.0f}})}});
    // The sign of x picks the name, so -0.45 gives "pipe_L".
    json pipe = Object(x < 0 ? "pipe_L" : "pipe_R", {x, 0.32f, back - 0.05f}, 180.0f);
    pipe["components"] = json::array({s});
    pipes.push_back(pipe);
  }
  smoke["children"] = pipes;
  kids.push_back(smoke);
  // Hit stars.
  json hit = Object("zhuangji", {});
  // The confetti emitter below has the same name; only the holder, "zhuangji" or "shengli", tells
  // the two paths apart.
  json stars = Object("xingxing", {0, 1.0f, 0});
  stars["components"] = json::array({Particles({{"looping", false}, {"playOnAwake", false}, {"duration", 0.6},
                                                {"startLifetime", json::array({0.35, 0.6})}, {"startSpeed", json::array({5, 8})},
                                                {"startSize", json::array({0.35, 0.6})}, {"rateOverTime", 0},
                                                {"bursts", json::array({json::array({0, 16})})}, {"shape", "sphere"},
                                                {"shapeRadius", 0.3}, {"blend", "additive"}, {"gravityModifier", 0.4},
                                                {"startColor", Rgba({1.0f, 0.92f, 0.4f, 1.0f})}, {"startColorAlt", Rgba({1, 1, 1, 1})},
                                                {"randomColor", true},
                                                {"colorOverLifetime", Keys({{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}})}})});
  hit["children"] = json::array({stars});
  kids.push_back(hit);
  // Arrival confetti.
  json win = Object("shengli", {});
  json confetti = Object("xingxing", {0, 1.6f, 0});
  // Turning -90 degrees about x swings the emitter's forward axis from +z to straight up, so the
  // cone throws the confetti over the car.
  confetti["rotation"] = json::array({-90, 0, 0});
  confetti["components"] = json::array({Particles({{"looping", false}, {"playOnAwake", false}, {"duration", 1.5},
                                                   {"startLifetime", json::array({1.0, 1.8})}, {"startSpeed", json::array({6, 10})},
                                                   {"startSize", json::array({0.2, 0.35})}, {"rateOverTime", 0},
                                                   {"bursts", json::array({json::array({0, 40}), json::array({0.3, 30})})},
                                                   {"shape", "cone"}, {"shapeAngle", 35}, {"gravityModifier", 1.0},
                                                   {"angularVelocity", json::array({-360, 360})},
                                                   {"startColor", Rgba({1.0f, 0.3f, 0.35f, 1.0f})},
                                                   {"startColorAlt", Rgba({0.3f, 0.7f, 1.0f, 1.0f})}, {"randomColor", true}})});
  win["children"] = json::array({confetti});
  kids.push_back(win);
  // The coloured ring round the taxi at the stop.
  json stop = Object("caiseguangquan", {});
  json ring = Object("guangquan", {0, 0.1f, 0});
  // The same quarter turn as the confetti's, here to lay the circle flat around the car.
  ring["rotation"] = json::array({-90, 0, 0});
  ring["components"] = json::array({Particles({{"looping", true}, {"playOnAwake", false}, {"startLifetime", 0.9},
                                               {"startSpeed", json::array({0.5, 1.2})}, {"startSize", json::array({0.35, 0.55})},
                                               {"rateOverTime", 45}, {"shape", "circle"}, {"shapeRadius", 2.8},
                                               {"blend", "additive"}, {"startColor", Rgba({1.0f, 0.85f, 0.2f, 1.0f})},
                                               {"startColorAlt", Rgba({0.4f, 1.0f, 0.6f, 1.0f})}, {"randomColor", true},
                                               {"colorOverLifetime", Keys({{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}})}})});
  stop["children"] = json::array({ring});
  kids.push_back(stop);
  return kids;
}
}  // namespace

// The file gets the ".json" ending, but the list of templates keeps the path without it.
void PrefabBuilder::Template(const std::string& path, const json& root) {
  out_.Json(path + ".json", root, 64);
  templates_.push_back(path);
}

// Writes one file per clip, named after the clip, and returns the paths in the same order. The
// files are stored even if the caller ignores the result, as Coin does.
std::vector<std::string> PrefabBuilder::Clips(const std::string& dir, const std::vector<Clip>& clips) {
  std::vector<std::string> paths;
  for (const Clip& c : clips) {
    const std::string p = dir + "/" + c.name + ".json";
    out_.Json(p, c.ToJson(), 2);
    paths.push_back(p);
  }
  return paths;
}

// Builds a figure whose root is at the feet. Body and legs are placed at hip height, and the arms
// are children of the body, so their shoulder position is measured from the hip and they follow
// when the body moves. One arm mesh and one leg mesh serve both sides. Calling this again with the
// same `meshDir` overwrites the same mesh files, so the look must be the same too.
json PrefabBuilder::Person(const std::string& name, const std::string& meshDir, const PersonLook& look, bool seated) {
  const PersonMeshes m = BuildPerson(look);
  const std::string body = out_.Mesh(meshDir + "/Body.json", m.body);
  const std::string arm = out_.Mesh(meshDir + "/Arm.json", m.arm);
  const std::string leg = out_.Mesh(meshDir + "/Leg.json", m.leg);
  json arms = json::array({Child("ArmL", {-kShoulderX, kShoulderY, 0}, MeshParts(arm, kPlainMaterial)),
                           Child("ArmR", {kShoulderX, kShoulderY, 0}, MeshParts(arm, kPlainMaterial))});
  json kids = json::array({Child("Body", {0, kHipY, 0}, MeshParts(body, kPlainMaterial), arms)});
  for (float x : {-kLegX, kLegX}) {
    json legObj = Child(x < 0 ? "LegL" : "LegR", {x, kHipY, 0}, MeshParts(leg, kPlainMaterial));
    // A leg hangs down from its hip pivot; -85 degrees about x swings it forward to almost level,
    // as on a seat.
    if (seated) legObj["rotation"] = json::array({-85, 0, 0});
    kids.push_back(legObj);
  }
  json root = Object(name, {});
  root["children"] = std::move(kids);
  return root;
}

void PrefabBuilder::Build() {
  driverClips_ = Clips("Anim/Driver", DriverClips());
  passengerClips_ = Clips("Anim/Passenger", PassengerClips());
  peopleClips_ = Clips("Anim/People", PedestrianClips());
  // The number selects the look and also ends the file name. Cars and pedestrians count from 1,
  // passengers from 0.
  for (int m = 1; m <= 4; ++m) Template("Prefabs/Cars/Play/KnematicCar" + std::to_string(m), Taxi(m));
  for (int n = 1; n <= 3; ++n) Template("Prefabs/Cars/NpcCar" + std::to_string(n), TrafficCar(n));
  for (int n = 1; n <= 3; ++n) Template("Prefabs/Cars/StaticCar" + std::to_string(n), ParkedCar(n));
  for (int n = 1; n <= 4; ++n) {
    const std::string name = "Man0" + std::to_string(n);
    Template("Prefabs/Peo/" + name, Pedestrian(name, PedestrianLook(false, n)));
  }
  for (int n = 1; n <= 2; ++n) {
    const std::string name = "Woman0" + std::to_string(n);
    Template("Prefabs/Peo/" + name, Pedestrian(name, PedestrianLook(true, n)));
  }
  for (int n = 0; n <= 1; ++n) Template("Prefabs/Passenger/Passenger" + std::to_string(n), Passenger(n));
  Template("Prefabs/Gold/Gold0", Coin());
}

// The root carries the physics: rigid body, solid box, drive and wheel manager. The wheels are its
// direct children, and all that is visible apart from the shadow hangs under "TaxiModel".
json PrefabBuilder::Taxi(int model) {
  const CarLook look = TaxiLook(model);
  const CarMesh car = BuildCar(look);
  const std::string dir = "Meshes/Vehicles/Taxi" + std::to_string(model);
  const std::string bodyMesh = out_.Mesh(dir + "/Body.json", car.body);
  const std::string glassMesh = out_.Mesh(dir + "/Glass.json", car.glass);
  // Half the wheelbase and half the track: a wheelbase of 2.6 puts the axles at z = 1.3 and -1.3.
  const float R = look.wheelRadius, wz = car.wheelBase * 0.5f, wx = car.track * 0.5f;

  json root = Object("Taxi", {});
  root["tag"] = "Player";
  json body = Component("Rigidbody");
  body["mass"] = 1200;
  body["drag"] = 0.05;
  body["angularDrag"] = 0.5;
  // The CenterOfMass child below repeats this point and is the Target of
  // CenterOfMassRuntimeChanger, so change both together.
  body["centerOfMass"] = Vec({0, 0.35f, 0.1f});
  body["interpolation"] = 1;
  json drive = Component("PlayerDrive");
  drive["wheelManager"] = Ref(".");
  // These paths are plain text and must match the names given to the objects further down, as must
  // the wheel paths.
  drive["m_cryshPassengers"] = json::array({Ref("./TaxiModel/CrushRiders/Rider1"), Ref("./TaxiModel/CrushRiders/Rider2")});
  json engine = Component("TaxiEngine");
  engine["turnBackTime"] = 0.3;
  json wheels = Component("WheelManager");
  wheels["wheels"] = json::array({Ref("./FL"), Ref("./FR"), Ref("./RL"), Ref("./RR")});
  wheels["rigid"] = Ref(".");
  json com = Component("CenterOfMassRuntimeChanger");
  com["Target"] = Ref("./CenterOfMass");
  // The box is solid and stays clear of the ground so that the wheels can carry the car. It spans
  // 0.175 to 0.925 of the height: for a car 1.4 high, from y = 0.245 to 1.295.
  root["components"] = json::array({body, BoxTrigger({0, car.height * 0.55f, 0}, {car.width, car.height * 0.75f, car.length - 0.1f}, false),
                                    drive, engine, wheels, com, Shadow(car.width + 0.6f, car.length + 0.6f)});

  json kids = json::array();
  // Left is -x and front is +z. The centres sit 0.12 higher than the wheel radius, which is within
  // the 0.2 of suspension travel set below.
  const std::pair<const char*, Vector3> wheelPos[] = {
      {"FL", {-wx, R + 0.12f, wz}}, {"FR", {wx, R + 0.12f, wz}}, {"RL", {-wx, R + 0.12f, -wz}}, {"RR", {wx, R + 0.12f, -wz}}};
  for (const auto& [name, pos] : wheelPos) {
    json w = Component("WheelCollider");
    w["radius"] = Num(R);
    w["suspensionDistance"] = 0.2;
    w["spring"] = 35000;
    w["damper"] = 4500;
    w["targetPosition"] = 0.5;
    kids.push_back(Child(name, pos, json::array({w})));
  }
  kids.push_back(Child("CenterOfMass", {0, 0.35f, 0.1f}));

  // The visible car, with the driver at the wheel, the crush-mode riders and the effects.
  json modelObj = Object("TaxiModel", {});
  json tm = Component("TaxiModel");
  // Matches the name given to the root object above.
  tm["carBody"] = Ref("Taxi");
  modelObj["components"] = json::array({tm});
  json parts = json::array({Child("Body", {}, MeshParts(bodyMesh, kPlainMaterial)), Child("Glass", {}, MeshParts(glassMesh, kGlassMaterial))});
  // Cars lower than 1.3 get a lower belt line, and the seat follows 0.45 below it: 0.37 for a low
  // car, 0.5 for the others.
  const float belt = car.height < 1.3f ? 0.82f : 0.95f;
  const float seat = belt - 0.45f;
  // Takes a seated figure as 1.0 tall above the seat at full size and shrinks it to fit 0.08 under
  // the roof, to at most 0.85. With the seat at 0.37, a roof at 1.2 gives 0.75; with the seat at
  // 0.5, a roof at 1.5 would give 0.92 and is cut to 0.85.
  const float scale = std::min(0.85f, (car.roofY - 0.08f - seat) / 1.0f);
  // The figure's origin is at its feet, so the scaled hip height is subtracted to bring the hips
  // to seat level.
  const Vector3 driverPos{-0.4f, seat - kHipY * scale, 0.05f};
  json driver = Person("Driver", "Meshes/People/Driver", DriverLook(), true);
  driver["position"] = Vec(driverPos);
  driver["scale"] = Vec({scale, scale, scale});
  json person = Component("PlayerPerson");
  // The component gets the same point as the object's own position, so both must come from
  // `driverPos`.
  person["driverPos"] = Vec(driverPos);
  json anim = Component("Animation");
  anim["clips"] = driverClips_;
  anim["clip"] = "man_wait";
  anim["playAutomatically"] = false;
  driver["components"] = json::array({person, anim});
  parts.push_back(driver);
  json riders = Object("CrushRiders", {});
  json riderList = json::array();
  for (int k = 1; k <= 2; ++k) {
    // Rider k wears the looks of passenger k - 1 and shares that passenger's mesh folder, so the
    // files are the ones Passenger() also writes.
    json r = Person("Rider" + std::to_string(k), "Meshes/People/Passenger" + std::to_string(k - 1), PassengerLook(k - 1), true);
    // The riders sit at the driver's height but 0.9 further back, the first on the left and the
    // second on the right.
    r["position"] = Vec({k == 1 ? -0.4f : 0.4f, seat - kHipY * scale, -0.85f});
    r["scale"] = Vec({scale, scale, scale});
    r["rotation"] = json::array({0, 0, 0});
    json pp = Component("PlayerPassenger");
    // Has to agree with Passenger(), where number 0 gets 2 and number 1 gets 1.
    pp["sex"] = k == 1 ? 2 : 1;  // the rider in the first passenger's looks is a woman
    json pa = Component("Animation");
    pa["clips"] = passengerClips_;
    pa["playAutomatically"] = false;
    r["components"] = json::array({pp, pa});
    riderList.push_back(r);
  }
  riders["children"] = riderList;
  parts.push_back(riders);
  // The effects become direct children of TaxiModel, next to the body. The loop keeps the returned
  // array alive, so its elements can be moved out.
  for (json& e : Effects(car)) parts.push_back(std::move(e));
  modelObj["children"] = std::move(parts);
  kids.push_back(modelObj);
  root["children"] = std::move(kids);
  return root;
}

// Makes a car that follows waypoints. Unlike the taxi, its glass is merged into the body, so one
// mesh with one material draws the whole car. A bus gets three separate triggers, other types a
// single one on the root.
json PrefabBuilder::TrafficCar(int n) {
  const CarLook look = TrafficLook(n);
  const CarMesh car = BuildCar(look);
  MeshData whole = car.body;
  // Works on a copy of the body; the empty placement adds the glass without turning or moving it.
  whole.Append(car.glass, {});
  const std::string mesh = out_.Mesh("Meshes/Vehicles/NpcCar" + std::to_string(n) + ".json", whole);
  const bool big = look.type == CarType::Bus;
  json root = Object("NpcCar" + std::to_string(n), {});
  json mover = Component("WaypointMover");
  mover["speed"] = 7;
  // The template names no waypoints, and the mover does not set off by itself.
  mover["startAutomatically"] = false;
  mover["closedLoop"] = true;
  json ai = Component("AICar");
  ai["frontArr"] = json::array({Ref("./ProbeL"), Ref("./ProbeR")});
  const float zf = car.length * 0.5f;
  json kids = json::array({Child("Model", {}, MeshParts(mesh, kPlainMaterial)),
                           Child("ProbeL", {-car.width * 0.35f, 0.8f, zf + 0.1f}), Child("ProbeR", {car.width * 0.35f, 0.8f, zf + 0.1f})});
  root["layer"] = Constant::trafficCarLayer;
  if (big) {
    // A big car is hit through its bumpers, each a trigger of its own.
    root["tag"] = "NpcMidCar";
    root["components"] = json::array({KinematicBody(), mover, ai, Shadow(car.width + 0.6f, car.length + 0.6f)});
    const float h = car.height * 0.8f;
    // Reaches from the nose 0.8 back, and BackBC mirrors it at the tail. On a bus 9 long this one
    // covers z = 3.7 to 4.5.
    kids.push_back(Child("FrontBC", {0, 0, zf - 0.4f}, json::array({BoxTrigger({0, h * 0.5f, 0}, {car.width, h, 0.8f})})));
    kids.push_back(Child("BackBC", {0, 0, -zf + 0.4f}, json::array({BoxTrigger({0, h * 0.5f, 0}, {car.width, h, 0.8f})})));
    // Covers the flanks between the bumper boxes with a gap of 0.1 at each end: z = -3.6 to 3.6 on
    // a bus 9 long. The extra 0.2 of width makes it stick out 0.1 on each side, beyond the bumper
    // boxes.
    kids.push_back(Child("LeftRightBC", {}, json::array({BoxTrigger({0, h * 0.5f, 0}, {car.width + 0.2f, h, car.length - 1.8f})})));
  } else {
    root["tag"] = "NpcSmallCar";
    // One box from the ground to the roof over the full footprint.
    root["components"] = json::array({KinematicBody(), BoxTrigger({0, car.height * 0.5f, 0}, {car.width, car.height, car.length}),
                                      mover, ai, Shadow(car.width + 0.5f, car.length + 0.5f)});
  }
  // Every collider of a car is on the car layer: the bumpers are objects of their own.
  for (json& k : kids) {
    // The probes have no components and keep their layer unset.
    if (k.contains("components")) k["layer"] = Constant::trafficCarLayer;
  }
  root["children"] = std::move(kids);
  return root;
}

json PrefabBuilder::ParkedCar(int n) {
  const CarLook look = ParkedLook(n);
  const CarMesh car = BuildCar(look);
  MeshData whole = car.body;
  whole.Append(car.glass, {});
  const std::string mesh = out_.Mesh("Meshes/Vehicles/StaticCar" + std::to_string(n) + ".json", whole);
  json root = Object("StaticCar" + std::to_string(n), {});
  root["tag"] = "NpcStaticCar";
  root["layer"] = Constant::trafficCarLayer;
  // A parked car stays where it is put, so it has no Rigidbody and no mover, and its AICar gets no
  // probes.
  root["components"] = json::array({BoxTrigger({0, car.height * 0.5f, 0}, {car.width, car.height, car.length}), Component("AICar"),
                                    Shadow(car.width + 0.5f, car.length + 0.5f)});
  root["children"] = json::array({Child("Model", {}, MeshParts(mesh, kPlainMaterial))});
  return root;
}

// A standing Person whose root carries the behaviour: the trigger is a box 1.8 high resting on the
// ground, and AIPeople's `ani` refers to this same object, where the Animation is.
json PrefabBuilder::Pedestrian(const std::string& name, const PersonLook& look) {
  json root = Person(name, "Meshes/People/" + name, look, false);
  root["tag"] = "NpcPeople";
  json mover = Component("WaypointMover");
  mover["speed"] = 1.6;
  mover["startAutomatically"] = false;
  mover["closedLoop"] = true;
  json anim = Component("Animation");
  anim["clips"] = peopleClips_;
  anim["clip"] = "npc_walk";
  // The walk clip runs from the start, unlike the clips of the driver and the passengers.
  anim["playAutomatically"] = true;
  json ai = Component("AIPeople");
  ai["ani"] = Ref(".");
  root["components"] = json::array({KinematicBody(), BoxTrigger({0, 0.9f, 0}, {0.8f, 1.8f, 0.8f}), mover, anim, ai, Shadow(0.8f, 0.8f)});
  return root;
}

// Has no collider and names no starting clip, so which clip plays is decided elsewhere.
json PrefabBuilder::Passenger(int n) {
  json root = Person("Passenger" + std::to_string(n), "Meshes/People/Passenger" + std::to_string(n), PassengerLook(n), false);
  json anim = Component("Animation");
  anim["clips"] = passengerClips_;
  anim["playAutomatically"] = false;
  json pp = Component("PlayerPassenger");
  pp["sex"] = n == 0 ? 2 : 1;  // Constant::Sex: passenger 0 is a woman, 1 a man (their cheers' voices)
  root["components"] = json::array({pp, anim, Shadow(0.8f, 0.8f)});
  return root;
}

json PrefabBuilder::Coin() {
  MeshData m;
  const Color gold{1.0f, 0.78f, 0.12f}, rim{0.85f, 0.55f, 0.05f};
  // A disc standing on edge with its faces toward +x and -x, centred on the origin so that it can
  // spin about its own middle. The faces are at x = 0.08 and -0.08.
  m.CylinderX({}, {0, 0, 0}, 0.75f, 0.16f, 14, rim, gold);
  // A raised bar on the face: 0.02 thick around x = 0.09, it starts at the face and ends at 0.10.
  // Its base at -0.3 with a height of 0.6 centres it vertically.
  m.Box({}, {0.09f, -0.3f, 0}, {0.02f, 0.6f, 0.18f}, rim);
  m.Box({}, {-0.09f, -0.3f, 0}, {0.02f, 0.6f, 0.18f}, rim);
  const std::string mesh = out_.Mesh("Meshes/Props/Coin.json", m);
  // The returned path is not used; the Animation below spells it out, so the folder and the clip's
  // name must stay in step with that text.
  Clips("Anim/Coin", {CoinSpinClip()});
  json root = Object("Gold0", {});
  root["tag"] = "NpcGold";
  json sphere = Component("SphereCollider");
  sphere["isTrigger"] = true;
  sphere["center"] = Vec({0, 1.0f, 0});
  // Wider than the coin's 0.75, so a near pass also counts. Centred at y = 1, it reaches from -0.2
  // to 2.2.
  sphere["radius"] = 1.2;
  json anim = Component("Animation");
  anim["clips"] = json::array({"Anim/Coin/coin_spin.json"});
  anim["clip"] = "coin_spin";
  anim["playAutomatically"] = true;
  json shadow = Shadow(1.0f, 1.0f);
  root["components"] = json::array({sphere, anim, shadow});
  // Raised to the height of the trigger's centre, which leaves the coin's lower edge 0.25 above
  // the ground.
  root["children"] = json::array({Child("Coin", {0, 1.0f, 0}, MeshParts(mesh, kGlowMaterial))});
  return root;
}

}  // namespace fr::mapgen
