/*
 * Loads one scene template after another into a fresh SceneDoc and tests it against fixed
 * expectations about root name, tag, components, layers and clips. Load does the part common to
 * all loaded templates, namely missing resources and dangling references, and Run and Taxi then
 * look at what is particular to each kind. Findings pile up through Problem instead of ending the
 * run, so one pass reports as many as it can reach. Notes land in the same report but stay out of
 * the returned count.
 */
#include "TemplateCheck.h"

#include <fstream>
#include <set>

#include "SceneDoc.h"
#include "core/Constant.h"
#include "platform/scene/Resources.h"

namespace fr::mapgen {

using json = nlohmann::json;

namespace {
bool Resolves(const std::string& path, const std::string& ext) { return Resources::Locate(path, ext).has_value(); }

// Clips are compared by the "name" stored in their JSON, not by file name. The result is an empty
// string when the path is not located or the content is not a JSON object, and that matches no
// clip name looked for here.
std::string ClipName(const std::string& path) {
  auto file = Resources::Locate(path, "");
  if (!file) return {};
  std::ifstream in(*file, std::ios::binary);
  json j = json::parse(in, nullptr, false);
  return j.is_object() ? j.value("name", "") : std::string();
}

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// One trigger collider of either type is enough, even beside a solid one of the other type. A
// collider without isTrigger counts as solid.
bool Trigger(const json& obj) {
  for (const char* type : {"BoxCollider", "SphereCollider"}) {
    const json* c = SceneDoc::Component(obj, type);
    if (c && c->value("isTrigger", false)) return true;
  }
  return false;
}

// Every {"ref": ...} in a component's fields, arrays included.
void CollectRefs(const json& v, std::vector<json>& out) {
  // An object holding a ref is taken whole and not searched further; the recursion passes through
  // arrays only, nested ones too.
  if (v.is_object() && v.contains("ref")) {
    out.push_back(v);
  } else if (v.is_array()) {
    for (const json& e : v) CollectRefs(e, out);
  }
}
}  // namespace

std::vector<std::string> TemplateCheck::MissingResources(const json& obj) {
  std::vector<std::string> missing;
  // An absent component or key is no problem at this level. The value may be one path or an array
  // of paths; entries that are not strings are passed over.
  auto file = [&](const json* comp, const char* key, const char* ext) {
    if (!comp || !comp->contains(key)) return;
    const json& v = (*comp)[key];
    std::vector<std::string> paths;
    if (v.is_string()) paths.push_back(v.get<std::string>());
    if (v.is_array()) {
      for (const json& e : v) {
        if (e.is_string()) paths.push_back(e.get<std::string>());
      }
    }
    for (const std::string& p : paths) {
      if (p.rfind("primitive:", 0) == 0) continue;
      if (!Resolves(p, ext)) missing.push_back(std::string(key) + " " + p + " does not resolve");
    }
  };
  file(SceneDoc::Component(obj, "MeshFilter"), "mesh", "");
  file(SceneDoc::Component(obj, "MeshRenderer"), "material", "");
  file(SceneDoc::Component(obj, "SampleMeshHeight"), "meshPath", "");
  file(SceneDoc::Component(obj, "Animation"), "clips", "");
  file(SceneDoc::Component(obj, "ParticleSystem"), "texture", "");
  file(SceneDoc::Component(obj, "TrafficManager"), "coinPrefab", ".json");
  file(SceneDoc::Component(obj, "PassengerManager"), "passengerArray", ".json");
  if (obj.contains("prefab") && obj["prefab"].is_string() && !Resolves(obj["prefab"].get<std::string>(), ".json")) {
    missing.push_back("template " + obj["prefab"].get<std::string>() + " does not resolve");
  }
  return missing;
}

void TemplateCheck::Problem(const std::string& what) {
  ++problems_;
  report_.push_back("templates: " + what);
}

// False means only that there is no usable document, so callers skip their own checks. Missing
// resources and unresolved references are reported, yet the result is still true and the checks
// for that kind of template go ahead.
bool TemplateCheck::Load(const std::string& path, SceneDoc& doc) {
  auto file = Resources::Locate(path, ".json");
  std::string error;
  if (!file) {
    Problem("no template " + path);
    return false;
  }
  if (!doc.LoadTemplate(*file, error)) {
    Problem(error);
    return false;
  }
  doc.ForEach([&](const json& o, const std::string& p) {
    for (const std::string& m : MissingResources(o)) Problem(path + " " + p + ": " + m);
  });
  Refs(path, doc);
  return true;
}

void TemplateCheck::Refs(const std::string& path, const SceneDoc& doc) {
  doc.ForEach([&](const json& o, const std::string& p) {
    for (const json& c : o.value("components", json::array())) {
      std::vector<json> refs;
      // Refs are gathered from all fields of the component first, then resolved with p, the path
      // of the object that holds it.
      for (auto it = c.begin(); it != c.end(); ++it) CollectRefs(it.value(), refs);
      for (const json& r : refs) {
        if (!doc.Resolve(r, p)) Problem(path + " " + p + ": reference " + r.dump() + " does not resolve");
      }
    }
  });
}

// Without the root there is nothing to examine, so that alone ends the checks; a later failure is
// recorded and the next check follows.
void TemplateCheck::Taxi(const std::string& path, const SceneDoc& doc) {
  const json* root = doc.Find("Taxi");
  if (!root) return Problem(path + ": the taxi's root must be named \"Taxi\"");
  if (SceneDoc::Tag(*root) != "Player") Problem(path + ": the taxi is not tagged Player");
  const json* body = SceneDoc::Component(*root, "Rigidbody");
  if (!body) {
    Problem(path + ": no Rigidbody");
  } else {
    // A missing mass reads as 0, below the 800 limit, so it is reported like a wrong one.
    const float mass = body->value("mass", 0.0f);
    if (mass < 800.0f || mass > 2000.0f) Problem(path + ": mass " + std::to_string(mass));
    if (SceneDoc::ReadVec(body->value("centerOfMass", json()), {0, 9, 0}).y > 0.6f) Problem(path + ": centre of mass not low");
  }
  if (!SceneDoc::Component(*root, "PlayerDrive")) Problem(path + ": no PlayerDrive");
  const json* solid = SceneDoc::Component(*root, "BoxCollider");
  if (!solid || solid->value("isTrigger", false)) Problem(path + ": no solid body collider (the triggers need one)");
  for (const char* w : {"FL", "FR", "RL", "RR"}) {
    const json* wheel = SceneDoc::Child(*root, w);
    const json* wc = wheel ? SceneDoc::Component(*wheel, "WheelCollider") : nullptr;
    if (!wc) {
      Problem(path + ": no wheel " + w);
      continue;
    }
    // A missing radius reads as 0.5, which is still within the inclusive range of 0.3 to 0.5 and
    // passes.
    const float r = wc->value("radius", 0.5f);
    if (r < 0.3f || r > 0.5f) Problem(path + ": wheel " + w + " radius " + std::to_string(r));
  }
  for (const std::string& eff : {Constant::eff_speedup, Constant::eff_hit, Constant::eff_win, Constant::eff_stop}) {
    const json* e = doc.Find("Taxi/" + eff);
    if (!e || !SceneDoc::Component(*e, "ParticleSystem")) Problem(path + ": no particle effect at " + eff);
  }
  const json* smoke = doc.Find("Taxi/" + Constant::eff_smoke);
  int pipes = 0;
  // Only direct children count, each adding 1 if it has a ParticleSystem. Without the smoke object
  // the list is empty, so pipes stays 0 and the one message below covers both cases.
  for (const json& k : smoke ? smoke->value("children", json::array()) : json::array()) pipes += SceneDoc::Component(k, "ParticleSystem") != nullptr;
  if (pipes == 0) Problem(path + ": no exhaust smoke systems under " + Constant::eff_smoke);
  const json* driver = doc.Find("Taxi/TaxiModel/Driver");
  if (!driver || !SceneDoc::Component(*driver, "PlayerPerson") || !SceneDoc::Component(*driver, "Animation")) {
    Problem(path + ": no \"TaxiModel/Driver\" with PlayerPerson and Animation");
  } else {
    std::set<std::string> have;
    for (const json& c : SceneDoc::Component(*driver, "Animation")->value("clips", json::array())) {
      if (c.is_string()) have.insert(ClipName(c.get<std::string>()));
    }
    for (const char* clip : {"man_wait", "man_pickup", "Turn_left", "Turn_right", "Turn_left_reset", "Turn_right_reset",
                             "man_cheer", "man_fail", "man_bye"}) {
      if (!have.count(clip)) Problem(path + ": the driver has no clip " + clip);
    }
  }
}

// Returns the running total of this object: problems_ is not reset here, so a second call would
// add to the first.
int TemplateCheck::Run(const std::vector<std::string>& models) {
  std::set<std::string> all(models.begin(), models.end());
  all.insert("1");
  for (const std::string& m : all) {
    SceneDoc doc;
    const std::string path = "Prefabs/Cars/Play/KnematicCar" + m;
    if (Load(path, doc)) Taxi(path, doc);
  }
  // Set by the tag alone, even when bumpers fail, so a big car with bad bumpers gives bumper
  // problems but not the message after the loop.
  bool bigCar = false;
  for (int n = 1; n <= Constant::carCount; ++n) {
    SceneDoc doc;
    const std::string path = "Prefabs/Cars/NpcCar" + std::to_string(n);
    if (!Load(path, doc)) continue;
    const json* root = doc.Find("NpcCar" + std::to_string(n));
    if (!root) {
      Problem(path + ": unexpected root name");
      continue;
    }
    const std::string tag = SceneDoc::Tag(*root);
    if (tag == "NpcMidCar") {
      bigCar = true;
      for (const char* b : {"FrontBC", "BackBC", "LeftRightBC"}) {
        // The triggers of a big car sit on its named child objects, so its root needs none,
        // whereas a small car must carry its own. The bumper's layer is tested only once a trigger
        // is found; a missing layer reads as 0.
        const json* bumper = SceneDoc::Child(*root, b);
        if (!bumper || !Trigger(*bumper)) Problem(path + ": big car without a trigger bumper " + b);
        else if (bumper->value("layer", 0) != Constant::trafficCarLayer) Problem(path + ": bumper " + b + " is not on the car layer");
      }
    } else if (tag == "NpcSmallCar") {
      if (!Trigger(*root)) Problem(path + ": small car without a trigger volume");
    } else {
      Problem(path + ": tagged " + tag + ", not NpcSmallCar or NpcMidCar");
    }
    if (!SceneDoc::Component(*root, "WaypointMover") || !SceneDoc::Component(*root, "AICar")) Problem(path + ": needs a WaypointMover and an AICar");
    // The taxi's look-ahead sweeps the car layer only.
    if (root->value("layer", 0) != Constant::trafficCarLayer) Problem(path + ": not on the car layer");
  }
  if (!bigCar) Problem("no traffic template is a big car (its bumpers are how big cars are hit)");
  for (int n = 1; n <= 3; ++n) {
    SceneDoc doc;
    const std::string path = "Prefabs/Cars/StaticCar" + std::to_string(n);
    if (!Load(path, doc)) continue;
    const json* root = doc.Find("StaticCar" + std::to_string(n));
    // Four conditions share one message. The layer is read only in the else branch, where root is
    // known to be non-null.
    if (!root || SceneDoc::Tag(*root) != "NpcStaticCar" || !Trigger(*root) || !SceneDoc::Component(*root, "AICar")) {
      Problem(path + ": a parked car is tagged NpcStaticCar, with a trigger volume and an AICar");
    } else if (root->value("layer", 0) != Constant::trafficCarLayer) {
      Problem(path + ": not on the car layer");
    }
  }
  auto person = [&](const std::string& name) {
    SceneDoc doc;
    const std::string path = "Prefabs/Peo/" + name;
    if (!Load(path, doc)) return;
    const json* root = doc.Find(name);
    if (!root) return Problem(path + ": unexpected root name");
    if (SceneDoc::Tag(*root) != "NpcPeople" || !Trigger(*root)) Problem(path + ": a pedestrian is tagged NpcPeople with a trigger volume");
    if (!SceneDoc::Component(*root, "WaypointMover") || !SceneDoc::Component(*root, "AIPeople")) Problem(path + ": needs a WaypointMover and an AIPeople");
    const json* anim = SceneDoc::Component(*root, "Animation");
    bool dodge = false;
    // Without an Animation the list is empty, so dodge stays false and the person is reported as
    // lacking the clip.
    for (const json& c : anim ? anim->value("clips", json::array()) : json::array()) dodge |= c.is_string() && ClipName(c.get<std::string>()) == "npc_dodge";
    if (!dodge) Problem(path + ": no clip npc_dodge");
  };
  for (int n = 1; n <= Constant::manCount; ++n) person("Man" + Two(n));
  for (int n = 1; n <= Constant::womanCount; ++n) person("Woman" + Two(n));
  // Coins and passengers are numbered from 0, cars and pedestrians from 1; a coinCount of 3 means
  // Gold0 to Gold2.
  for (int n = 0; n < Constant::coinCount; ++n) {
    SceneDoc doc;
    const std::string path = "Prefabs/Gold/Gold" + std::to_string(n);
    if (!Load(path, doc)) continue;
    const json* root = doc.Find("Gold" + std::to_string(n));
    if (!root || SceneDoc::Tag(*root) != "NpcGold" || !Trigger(*root)) Problem(path + ": a coin is tagged NpcGold with a trigger volume");
  }
  for (int n = 0; n < 2; ++n) {
    SceneDoc doc;
    const std::string path = "Prefabs/Passenger/Passenger" + std::to_string(n);
    if (!Load(path, doc)) continue;
    const json* root = doc.Find("Passenger" + std::to_string(n));
    if (!root || !SceneDoc::Component(*root, "PlayerPassenger") || !SceneDoc::Component(*root, "Animation")) {
      Problem(path + ": a passenger has a PlayerPassenger and an Animation");
    }
  }
  // A missing arrow adds a note only, so the returned problem count does not change.
  if (!Resolves("Prefabs/ArrowCross", ".json")) {
    ++notes_;
    report_.push_back("note: templates: Prefabs/ArrowCross (the road manager's crossing arrow) is not there yet");
  }
  return problems_;
}

}  // namespace fr::mapgen
