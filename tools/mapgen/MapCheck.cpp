/*
 * Compares a generated scene with the MapDesc it was made from and collects readable problems.
 * Check loads the scene into a Ctx and runs its steps in a fixed order: CheckRoads records the
 * roads, CheckCrossings records the crossings and links the road ends to them, and later steps
 * read those records. Problems are counted per map in the Ctx, while the report text gathers over
 * all calls. The config tables are read once and shared between maps. CheckTemplates is a separate
 * entry point for the car models the tables name.
 */
#include "MapCheck.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "GroundCoverage.h"
#include "RoadChoice.h"
#include "TemplateCheck.h"
#include "core/ConfigCar.h"
#include "core/ConfigNpcLine.h"
#include "core/ConfigStage.h"
#include "core/Constant.h"
#include "core/nrbf/ConfigCodec.h"
#include "platform/scene/Resources.h"
#include "world/SampleMeshHeight.h"

namespace fr::mapgen {

using json = nlohmann::json;

namespace {
constexpr float kRoadMax = 35.0f, kRoadMin = 3.0f;

std::string F(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", static_cast<double>(v));
  return b;
}

std::string P(const Vector3& v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }

// A missing or non-array key gives an empty list. NaN is passed as the fallback for an entry, so
// the list keeps its length and CheckRoads can name the point that is not finite.
std::vector<Vector3> Points(const json* comp, const char* key) {
  std::vector<Vector3> out;
  if (!comp || !comp->contains(key) || !(*comp)[key].is_array()) return out;
  for (const auto& p : (*comp)[key]) out.push_back(SceneDoc::ReadVec(p, {NAN, NAN, NAN}));
  return out;
}

// Unit direction in the ground plane. Nearly vertical or zero input gives the zero vector, which
// then fails the direction tests that ask for a dot product near 1 or -1.
Vector3 Flat(const Vector3& v) {
  Vector3 f{v.x, 0, v.z};
  const float m = f.magnitude();
  return m > 1e-6f ? f / m : Vector3{0, 0, 0};
}

// Leaves `error` alone on success, so several loads can share one string and a failure survives
// later loads; of two failures the last is kept.
template <class T>
std::vector<std::shared_ptr<T>> LoadTable(const std::string& dir, const char* name, std::string& error) {
  std::vector<std::shared_ptr<T>> rows;
  std::ifstream in(dir + "/" + name + ".msconfig", std::ios::binary);
  if (!in) {
    error = "cannot read " + dir + "/" + name + ".msconfig";
    return rows;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ConfigDecodeResult r = ConfigCodec::DeserializeObj(bytes);
  if (!r) {
    error = std::string(name) + ": " + r.error;
    return rows;
  }
  for (const auto& row : *r.list) {
    // Rows of another type are skipped without a message.
    if (auto t = std::dynamic_pointer_cast<T>(row)) rows.push_back(t);
  }
  return rows;
}
}  // namespace

// Everything known about the one scene under check. Roads and crossings refer to each other by
// index, which stays valid while the vectors grow; pointers from Road() hold only until the next
// road is added, so they are for use after CheckRoads has filled the list.
struct MapCheck::Ctx {
  const MapDesc& map;
  SceneDoc scene;
  int problems = 0;
  struct RoadRec {
    std::string name, path;
    float width = 0;
    std::vector<Vector3> center, left, right;
    // Both stay -1 until CheckCrossings resolves the road's references.
    int from = -1, to = -1;  // crossing indices
  };
  struct CrossRec {
    std::string name, path;
    Vector3 pos;
    Vector3 size;
    // Here a slot's `road` is an index into `roads`, set once the scene reference has been
    // resolved.
    std::array<ArmSlot, 4> arms;
  };
  std::vector<RoadRec> roads;
  // The map list and the tables know roads by name, references inside the scene by path.
  std::map<std::string, int> roadByName, roadByPath;
  std::vector<CrossRec> crossings;
  std::map<std::string, int> crossByPath;
  explicit Ctx(const MapDesc& m) : map(m) {}
  const RoadRec* Road(const std::string& name) const {
    auto it = roadByName.find(name);
    return it == roadByName.end() ? nullptr : &roads[static_cast<size_t>(it->second)];
  }
};

MapCheck::MapCheck(std::vector<std::string> roots, std::string configDir)
    : roots_(std::move(roots)), configDir_(std::move(configDir)) {
  // The roots are set on Resources itself, not on this object, so constructing another MapCheck
  // replaces them for both.
  Resources::SetRoots(roots_);
}

MapCheck::~MapCheck() = default;

void MapCheck::Problem(Ctx& c, const std::string& what) {
  ++c.problems;
  report_.push_back(c.map.name + ": " + what);
}

// Notes appear in the report but do not count as problems.
void MapCheck::Note(const std::string& what) {
  ++notes_;
  report_.push_back("note: " + what);
}

bool MapCheck::Locate(const std::string& path, const std::string& ext, std::string* file) const {
  auto found = Resources::Locate(path, ext);
  if (found && file) *file = *found;
  return found.has_value();
}

void MapCheck::LoadTables() {
  if (tablesLoaded_ || configDir_.empty()) return;
  // Set before reading, so a failed load is reported once and not tried again for the next map.
  tablesLoaded_ = true;
  std::string error;
  stages_ = LoadTable<ConfigStage>(configDir_, "ConfigStage", error);
  lines_ = LoadTable<ConfigNpcLine>(configDir_, "ConfigNpcLine", error);
  cars_ = LoadTable<ConfigCar>(configDir_, "ConfigCar", error);
  // Counted apart from any map: Check does not return it, CheckTemplates adds it to its result.
  if (!error.empty()) report_.push_back("tables: " + error), ++templateProblems_;
}

// Returns the number of problems on this map, 0 when it passes. A scene that cannot be loaded ends
// the check at once, since the other steps have nothing to read.
int MapCheck::Check(const MapDesc& map) {
  Ctx c(map);
  std::string file, error;
  if (!Locate("Scenes/" + map.name, ".json", &file) || !c.scene.Load(file, error)) {
    // `error` is still empty when the file was not located, because Load did not run.
    Problem(c, error.empty() ? "no scene Scenes/" + map.name + ".json" : error);
    return c.problems;
  }
  CheckRoads(c);
  CheckCrossings(c);
  CheckGround(c);
  CheckStageObjects(c);
  LoadTables();
  CheckTables(c);
  CheckResources(c);
  return c.problems;
}

void MapCheck::CheckRoads(Ctx& c) {
  const json* net = c.scene.Find("Road Network");
  if (!net) return Problem(c, "no object \"Road Network\"");
  if (!SceneDoc::Component(*net, "RoadNetwork")) Problem(c, "\"Road Network\" has no RoadNetwork");
  if (!SceneDoc::Component(*net, "RoadManager")) Problem(c, "\"Road Network\" has no RoadManager");
  // Every road below the network, as the network indexes them.
  c.scene.ForEach([&](const json& obj, const std::string& path) {
    const json* road = SceneDoc::Component(obj, "Road");
    // rfind from position 0 is a prefix test: only objects below the network count.
    if (!road || path.rfind("Road Network/", 0) != 0) return;
    Ctx::RoadRec r;
    r.name = SceneDoc::Name(obj);
    r.path = path;
    r.width = road->value("roadWidth", 0.0f);
    r.center = Points(road, "centerPoints");
    r.left = Points(road, "leftPoints");
    r.right = Points(road, "rightPoints");
    if (c.roadByName.count(r.name)) Problem(c, "road " + r.name + " twice");
    // After a repeated name the later road is the one found by name; both records stay in the
    // list.
    c.roadByName[r.name] = static_cast<int>(c.roads.size());
    c.roadByPath[path] = static_cast<int>(c.roads.size());
    c.roads.push_back(std::move(r));
  });
  for (const RoadDesc& d : c.map.roads) {
    const Ctx::RoadRec* r = c.Road(d.name);
    if (!r) {
      Problem(c, "road " + d.name + " is missing");
      continue;
    }
    const std::string w = "road " + d.name + ": ";
    const size_t n = r->center.size();
    if (r->left.size() != n || r->right.size() != n) {
      Problem(c, w + "center/left/right counts differ (" + std::to_string(n) + "/" + std::to_string(r->left.size()) + "/" +
                     std::to_string(r->right.size()) + ")");
      // The point checks below use one index for all three lists, so unequal lengths must stop
      // here.
      continue;
    }
    if (n < 3) Problem(c, w + "fewer than 3 points");
    // Written as a negation so that a NaN width is refused too.
    if (!(r->width > kRoadMin) || r->width > kRoadMax) Problem(c, w + "width " + F(r->width) + " outside (3, 35]");
    if (std::fabs(r->width - d.width()) > 0.01f) Problem(c, w + "width " + F(r->width) + ", the list asks " + F(d.width()));
    // The lane count follows from the width: 19 gives (19 - 3) / 8 = 2 lanes, while 20 gives 2.125
    // and so 3.
    if (static_cast<int>(std::ceil((r->width - 3.0f) / 8.0f)) != d.lanes) Problem(c, w + "its width does not give its lanes");
    for (size_t k = 0; k < n; ++k) {
      if (!r->center[k].IsFinite() || !r->left[k].IsFinite() || !r->right[k].IsFinite()) {
        Problem(c, w + "point " + std::to_string(k) + " is not finite");
        // The first fault on a road ends its point checks, so one bad stretch does not flood the
        // report.
        break;
      }
      if (k + 1 < n) {
        const float gap = Vector3::Distance(r->center[k], r->center[k + 1]);
        if (gap < 1.5f || gap > 4.5f) {
          Problem(c, w + "points " + std::to_string(k) + " and " + std::to_string(k + 1) + " are " + F(gap) +
                         " apart (the lanes sample every third point of about 3)");
          break;
        }
      }
      // Edges: level with the centre (flat across), half the width away, right of the way.
      const Vector3 fwd = Flat(r->center[std::min(k + 1, n - 1)] - r->center[k == 0 ? 0 : k - 1]);
      // A quarter turn to the right in the ground plane: heading +z gives +x.
      const Vector3 rightDir{fwd.z, 0, -fwd.x};
      const Vector3 toRight = r->right[k] - r->center[k], toLeft = r->left[k] - r->center[k];
      if (std::fabs(toRight.y) > 0.01f || std::fabs(toLeft.y) > 0.01f) {
        Problem(c, w + "not flat across at point " + std::to_string(k));
        break;
      }
      // 0.98 allows the edges to stray about 11 degrees from square to the heading.
      if (std::fabs(toRight.magnitude() - r->width * 0.5f) > 0.05f || std::fabs(toLeft.magnitude() - r->width * 0.5f) > 0.05f ||
          Vector3::Dot(Flat(toRight), rightDir) < 0.98f || Vector3::Dot(Flat(toLeft), rightDir) > -0.98f) {
        Problem(c, w + "edges are not half the width to the right and left at point " + std::to_string(k));
        break;
      }
    }
  }
  // The other direction: the scene must not hold roads the list does not know.
  for (const auto& r : c.roads) {
    if (!c.map.FindRoad(r.name)) Problem(c, "road " + r.name + " is not in the map list");
  }
}

// Works in passes that build on each other: read the crossings and their arms, link each road's
// ends, check the ends against the map list, then check the arm order and replay the turns. It
// needs the road records of CheckRoads.
void MapCheck::CheckCrossings(Ctx& c) {
  const json* group = c.scene.Find("Road Network/Connection Objects");
  if (!group) return Problem(c, "no \"Road Network/Connection Objects\"");
  for (const json& obj : group->value("children", json::array())) {
    Ctx::CrossRec x;
    x.name = SceneDoc::Name(obj);
    x.path = "Road Network/Connection Objects/" + x.name;
    Quaternion rot;
    c.scene.World(x.path, x.pos, rot);
    const json* cross = SceneDoc::Component(obj, "Crossing");
    if (!cross) {
      Problem(c, x.name + " under \"Connection Objects\" has no Crossing");
      continue;
    }
    x.size = SceneDoc::ReadVec(cross->value("size", json()), {});
    const json arms = cross->value("arms", json::array());
    if (arms.size() > 4) Problem(c, x.name + ": " + std::to_string(arms.size()) + " arms");
    // Four slots are all the turn rules know, so surplus arms are reported above and not read.
    for (size_t k = 0; k < std::min<size_t>(4, arms.size()); ++k) {
      ArmSlot& s = x.arms[k];
      s.marker = arms[k].value("connectedMarker", -1);
      if (arms[k].contains("road") && !arms[k]["road"].is_null()) {
        std::string path;
        // References are resolved from the crossing's own path, and the resulting path is looked
        // up among the recorded roads.
        c.scene.Resolve(arms[k]["road"], x.path, &path);
        auto it = c.roadByPath.find(path);
        if (it == c.roadByPath.end()) Problem(c, x.name + " arm " + std::to_string(k) + ": no road at " + path);
        else s.road = it->second;
      } else if (s.marker >= 0) {
        Problem(c, x.name + " arm " + std::to_string(k) + " has a marker but no road");
      }
    }
    // The index is taken just before the push, so it names the record about to be added.
    c.crossByPath[x.path] = static_cast<int>(c.crossings.size());
    c.crossings.push_back(x);
  }
  if (static_cast<int>(c.crossings.size()) != c.map.cols * c.map.rows) {
    Problem(c, std::to_string(c.crossings.size()) + " crossings, the grid has " + std::to_string(c.map.cols * c.map.rows));
  }
  // Road ends: each road's start and end crossing, where the map list puts them.
  auto crossingAt = [&](GridPos g) -> int {
    // Grid cell (2, 1) with a spacing of 100 is expected at x = 200, z = 100. Height is not
    // compared, since crossings follow the hills.
    const Vector3 want{static_cast<float>(g.i) * c.map.spacing, 0, static_cast<float>(g.j) * c.map.spacing};
    for (size_t k = 0; k < c.crossings.size(); ++k) {
      if (std::fabs(c.crossings[k].pos.x - want.x) < 0.01f && std::fabs(c.crossings[k].pos.z - want.z) < 0.01f) return static_cast<int>(k);
    }
    // No crossing stands at that grid place.
    return -1;
  };
  // Runs after all crossings are recorded, because the ends can only be matched against a complete
  // crossByPath.
  c.scene.ForEach([&](const json& obj, const std::string& path) {
    auto it = c.roadByPath.find(path);
    if (it == c.roadByPath.end()) return;
    Ctx::RoadRec& r = c.roads[static_cast<size_t>(it->second)];
    const json* road = SceneDoc::Component(obj, "Road");
    for (const char* key : {"startCrossing", "endCrossing"}) {
      std::string p;
      if (!road->contains(key) || !c.scene.Resolve((*road)[key], path, &p) || !c.crossByPath.count(p)) {
        Problem(c, "road " + r.name + ": " + key + " is not a crossing");
        continue;
      }
      (std::string(key) == "startCrossing" ? r.from : r.to) = c.crossByPath[p];
    }
  });
  for (const RoadDesc& d : c.map.roads) {
    const Ctx::RoadRec* r = c.Road(d.name);
    // Missing roads were already reported by CheckRoads.
    if (!r || r->center.size() < 2) continue;
    if (r->from != crossingAt(d.from) || r->to != crossingAt(d.to)) {
      Problem(c, "road " + d.name + " does not run between the crossings the list gives");
      continue;
    }
    // The first point at the start crossing's square, the last at the end one's.
    const Ctx::CrossRec& a = c.crossings[static_cast<size_t>(r->from)];
    const Ctx::CrossRec& b = c.crossings[static_cast<size_t>(r->to)];
    // Half the longer side plus 3 units of play: a 24 by 20 square lets its road end up to 15 from
    // the centre.
    const float reachA = std::max(a.size.x, a.size.z) * 0.5f + 3.0f, reachB = std::max(b.size.x, b.size.z) * 0.5f + 3.0f;
    if (Vector3::Distance(r->center.front(), a.pos) > reachA || Vector3::Distance(r->center.back(), b.pos) > reachB) {
      Problem(c, "road " + d.name + " does not start and end at its crossings' squares");
    }
    // One side wide enough is accepted, as the two streets that meet here may differ in width.
    if (a.size.x < r->width - 0.01f && a.size.z < r->width - 0.01f) Problem(c, a.name + " is narrower than " + d.name);
  }

  // Arm order from the geometry, and every passage through the turn tables.
  for (size_t ci = 0; ci < c.crossings.size(); ++ci) {
    const Ctx::CrossRec& x = c.crossings[ci];
    std::array<Vector3, 4> dir{};
    // Counts the arms that hold a road; it selects which slot rules apply below.
    int connected = 0;
    bool usable = true;
    for (int k = 0; k < 4; ++k) {
      const ArmSlot& s = x.arms[static_cast<size_t>(k)];
      if (s.open()) continue;
      ++connected;
      const Ctx::RoadRec& r = c.roads[static_cast<size_t>(s.road)];
      const bool starts = r.from == static_cast<int>(ci), ends = r.to == static_cast<int>(ci);
      if ((!starts && !ends) || r.center.empty()) {
        Problem(c, x.name + " arm " + std::to_string(k) + ": " + r.name + " does not end here");
        // Without a direction for this arm the comparisons below would mean nothing, so the whole
        // crossing is left out of them.
        usable = false;
        continue;
      }
      // Marker 0 stands for the road's first point and 1 for its last.
      if (s.marker != (starts ? 0 : 1)) Problem(c, x.name + " arm " + std::to_string(k) + ": connected marker " + std::to_string(s.marker) + " for the road's " + (starts ? "start" : "end"));
      // Points from the crossing's centre out along the arm, so a car arriving on it heads the
      // opposite way.
      dir[static_cast<size_t>(k)] = Flat((starts ? r.center.front() : r.center.back()) - x.pos);
    }
    if (!usable) continue;
    // The limits of 0.95 accept about 18 degrees of deviation.
    auto faces = [&](int a, int b) { return Vector3::Dot(dir[static_cast<size_t>(a)], dir[static_cast<size_t>(b)]) < -0.95f; };
    // The side to the left of a car arriving on arm `a`. Arm 0 to the south is (0, 0, -1), the car
    // heads north, and the result is (-1, 0, 0), west.
    auto leftPlace = [&](int a) { return Vector3{dir[static_cast<size_t>(a)].z, 0, -dir[static_cast<size_t>(a)].x}; };
    auto at = [&](int k, const Vector3& want) { return Vector3::Dot(dir[static_cast<size_t>(k)], want) > 0.95f; };
    const auto& A = x.arms;
    std::string bad;
    // The turn rules go by slot number, not by angle, so roads must sit in fixed slots. With four,
    // 0 faces 1 and 2 faces 3; with three, 0 and 1 are the through street and 3 the stem; with
    // two, the second road's slot tells straight on from a left or right corner.
    if (connected == 4) {
      if (!faces(0, 1) || !faces(2, 3)) bad = "arms 0/1 and 2/3 must face each other";
      else if (!at(2, leftPlace(0))) bad = "arriving on arm 0, arm 2 must be the left turn";
    } else if (connected == 3) {
      if (!A[2].open()) bad = "a three-way crossing must leave arm 2 open (its stem is arm 3)";
      else if (!faces(0, 1)) bad = "arms 0 and 1 must be the through street";
      else if (!at(3, -leftPlace(0))) bad = "arriving on arm 0, the stem (arm 3) must be the right turn";
    } else if (connected == 2) {
      if (A[0].open()) bad = "a two-road crossing must hold a road on arm 0";
      else if (!A[1].open()) {
        if (!faces(0, 1)) bad = "two roads on arms 0 and 1 must face each other";
      } else if (!A[2].open()) {
        if (!at(2, leftPlace(0))) bad = "at a corner, arm 2 must be the left turn from arm 0";
      } else if (!at(3, -leftPlace(0))) {
        bad = "at a corner, arm 3 must be the right turn from arm 0";
      }
    }
    if (!bad.empty()) {
      Problem(c, x.name + ": " + bad);
      // A replay over misplaced arms would only repeat the same fault in other words.
      continue;
    }
    // Replay the road manager at this crossing for every arrival and every drift.
    for (int from = 0; from < 4; ++from) {
      if (A[static_cast<size_t>(from)].open()) continue;
      const Vector3 heading = -dir[static_cast<size_t>(from)];
      // 0 is no drift, 1 a drift to the left, 2 one to the right, so a four-way crossing is
      // replayed twelve times.
      for (int drift = 0; drift < 3; ++drift) {
        const bool isDraft = drift > 0, isLeft = drift == 1;
        const RoadChoice ch = ChooseNextArm(A, from, isDraft, isLeft);
        const std::string what = x.name + ": arriving on arm " + std::to_string(from) +
                                 (isDraft ? (isLeft ? " drifting left" : " drifting right") : " without a drift");
        // The range is tested first, because the answer is then used as an index into the arms.
        const bool lands = ch.arm >= 0 && ch.arm < 4 && !A[static_cast<size_t>(ch.arm)].open();
        if (!lands) {
          Problem(c, what + " leads into open arm " + std::to_string(ch.arm));
          continue;
        }
        const int next = A[static_cast<size_t>(ch.arm)].road;
        if (next == A[static_cast<size_t>(from)].road) {
          Problem(c, what + " leads back onto the same road");
          continue;
        }
        const Vector3& d = dir[static_cast<size_t>(ch.arm)];
        const float side = Vector3::Dot(d, Vector3{-heading.z, 0, heading.x});  // > 0: a left turn
        const bool straight = Vector3::Dot(d, heading) > 0.95f;
        // The drift swing goes the way the passage is called.
        if (ch.canDraft && !straight && (side > 0) != ch.threeLeft) Problem(c, what + " swings the other way");
        if (ch.threeRandom && !isDraft && (side > 0) != ch.threeLeft) {
          Problem(c, what + ": the forced turn is called " + (ch.threeLeft ? "left" : "right") + " but goes the other way");
        }
        // Holds from three arms upwards; at a two-road corner the way on is itself a turn.
        if (!isDraft && connected >= 3 && !ch.threeRandom && !straight) Problem(c, what + " does not go straight on");
      }
    }
  }
}

// Checks the Terrain object's parts, then samples the ground under the recorded road points in two
// independent ways. Missing parts or an unreadable mesh end it early, as there is nothing to
// sample.
void MapCheck::CheckGround(Ctx& c) {
  const json* t = c.scene.Find("Terrain");
  if (!t) return Problem(c, "no object \"Terrain\"");
  if (SceneDoc::Tag(*t) != "Terrain") Problem(c, "\"Terrain\" is not tagged Terrain");
  if (t->value("layer", 0) != Constant::groundLayer) Problem(c, "\"Terrain\" is not on the ground layer");
  // The keys themselves must be absent; writing out an identity transform is reported as well.
  if (t->contains("position") || t->contains("rotation") || t->contains("scale")) {
    Problem(c, "\"Terrain\" must sit at the origin, unturned and unscaled (heights are sampled in world space)");
  }
  const json* filter = SceneDoc::Component(*t, "MeshFilter");
  const json* sampler = SceneDoc::Component(*t, "SampleMeshHeight");
  const json* collider = SceneDoc::Component(*t, "MeshCollider");
  if (!filter || !sampler || !collider || !SceneDoc::Component(*t, "MeshRenderer")) {
    return Problem(c, "\"Terrain\" needs MeshFilter, MeshRenderer, MeshCollider and SampleMeshHeight");
  }
  const std::string meshPath = filter->value("mesh", "");
  if (sampler->value("meshPath", "") != meshPath) Problem(c, "the height sampler reads another mesh than the ground draws");
  std::string file;
  if (!Locate(meshPath, "", &file)) return Problem(c, "ground mesh " + meshPath + " not found");
  GroundCoverage ground;
  std::string error;
  if (!ground.Load(file, error)) return Problem(c, error);
  // The collider collides with the same triangles.
  if (collider->value("mesh", "") != meshPath) Problem(c, "the ground's collider does not hold the ground mesh");
  // The game's own sampler over the same mesh.
  SampleMeshHeight game;
  game.Init(ground.vertices(), ground.indices(), "Terrain");
  int uncovered = 0;
  for (const auto& r : c.roads) {
    for (const auto* list : {&r.center, &r.left, &r.right}) {
      for (size_t k = 0; k < list->size(); ++k) {
        // Edge points sit on the kerb line: look just inside it, on the road surface.
        const Vector3& edge = (*list)[k];
        // The raised kerb starts exactly on the edge point, and there the highest surface could be
        // the kerb's top instead of the road.
        const Vector3 p = list == &r.center ? edge : edge + Flat(r.center[k] - edge) * 0.1f;
        float h = 0;
        const bool hit = ground.HighestAt(p.x, p.z, h);
        // The game's sampler, a hair along the road: points right on a shared triangle edge
        // can slip between both triangles' edge tests.
        const size_t nextK = k + 1 < list->size() ? k + 1 : k - 1;
        // The step barely alters the height: on a slope of one in ten it is 0.005, well within the
        // 0.05 allowed.
        const float g = game.SampleHeight(p + Flat((*list)[nextK] - edge) * 0.05f);
        if (!hit || std::fabs(h - p.y) > 0.05f || std::fabs(g - p.y) > 0.05f) {
          // The first five are spelled out and the rest are summed up in one line after the loops.
          if (++uncovered <= 5) {
            Problem(c, "road " + r.name + " point " + P(p) + ": ground " + (hit ? "at " + F(h) : "missing") + ", sampler " + F(g));
          }
        }
      }
    }
  }
  if (uncovered > 5) Problem(c, std::to_string(uncovered - 5) + " more road points off the ground");
}

namespace {
// Lateral place of a point on a road: distance from the centre line and the index of the
// nearest centre point.
struct OnRoad {
  // Stays this large for a road with fewer than two points, which therefore counts as far from
  // everything.
  float lateral = 1e9f;
  size_t index = 0;
};

template <class Road>
OnRoad PlaceOnRoad(const Road& r, const Vector3& p) {
  OnRoad best;
  for (size_t k = 0; k + 1 < r.center.size(); ++k) {
    const Vector3 a{r.center[k].x, 0, r.center[k].z}, b{r.center[k + 1].x, 0, r.center[k + 1].z}, q{p.x, 0, p.z};
    const Vector3 ab = b - a;
    // The nearest place on the segment, as a fraction from a to b, held to its ends; the lower
    // bound on the divisor covers two points in the same place. From (0,0) to (0,3), the point
    // (2,2) gives t = 0.67, so the lateral distance is 2 and the index is the far end's.
    const float t = std::clamp(Vector3::Dot(q - a, ab) / std::max(1e-6f, ab.sqrMagnitude()), 0.0f, 1.0f);
    const float d = Vector3::Distance(q, a + ab * t);
    if (d < best.lateral) best = {d, t < 0.5f ? k : k + 1};
  }
  return best;
}
}  // namespace

void MapCheck::CheckStageObjects(Ctx& c) {
  const SceneDoc& s = c.scene;
  // Reports a missing object or component itself and returns null, so callers just skip what
  // depends on it. A null `component` asks only that the object exists.
  auto need = [&](const std::string& path, const char* component) -> const json* {
    const json* o = s.Find(path);
    if (!o) {
      Problem(c, "no object \"" + path + "\"");
      return nullptr;
    }
    if (component && !SceneDoc::Component(*o, component)) {
      Problem(c, "\"" + path + "\" has no " + component);
      return nullptr;
    }
    return o;
  };
  need("PlayerCamera", "Camera");
  need("PlayerCamera/PlayerArrow/Arrow", nullptr);
  for (const char* n : {"VornShap0", "VornShap1", "VornShap2", "VornShap3", "VornShapSelf"}) need(std::string("LanePaths/") + n, "Shape");
  bool sun = false, air = false, taxi = false;
  std::map<std::string, int> names;
  // One walk over the scene gathers both the flags and the name counts used below.
  s.ForEach([&](const json& o, const std::string&) {
    sun |= SceneDoc::Component(o, "Light") != nullptr;
    air |= SceneDoc::Component(o, "RenderEnvironment") != nullptr;
    taxi |= SceneDoc::Component(o, "PlayerDrive") != nullptr || SceneDoc::Name(o) == "Taxi" || SceneDoc::Name(o) == "Passenger";
    ++names[SceneDoc::Name(o)];
  });
  if (!sun) Problem(c, "no sun (Light)");
  if (!air) Problem(c, "no RenderEnvironment");
  if (taxi) Problem(c, "the map holds a taxi or its passenger seat; the traffic manager makes them from the car's template");
  // Objects the code finds by name must be unique.
  for (const char* n : {"Road Network", "Traffic", "Passenger", "PlayerCamera", "Terrain", "Driver", "TaxiModel"}) {
    if (names[n] > 1) Problem(c, std::string("more than one object named \"") + n + "\"");
  }

  // Trip markers, through the traffic manager's lists.
  const json* traffic = need("Traffic", "TrafficManager");
  if (traffic) {
    const json* tm = SceneDoc::Component(*traffic, "TrafficManager");
    // Entry k of the manager's list must be marker k of the map list, so with unequal lengths the
    // pairs could not be trusted and the comparison stops.
    auto markers = [&](const char* key, const std::vector<MarkerDesc>& want, const char* tag, bool start) {
      const json list = tm->value(key, json::array());
      if (list.size() != want.size()) {
        Problem(c, std::string("TrafficManager.") + key + " holds " + std::to_string(list.size()) + " markers, the list has " +
                       std::to_string(want.size()));
        return;
      }
      for (size_t k = 0; k < want.size(); ++k) {
        const MarkerDesc& m = want[k];
        const std::string what = std::string(start ? "start" : "end") + " marker " + std::to_string(m.index);
        std::string path;
        const json* o = s.Resolve(list[k], "Traffic", &path);
        if (!o) {
          Problem(c, what + ": the reference does not resolve");
          continue;
        }
        if (SceneDoc::Tag(*o) != tag) Problem(c, what + " is not tagged " + tag);
        const Ctx::RoadRec* r = c.Road(m.road);
        if (!r || r->center.size() < 2) continue;
        Vector3 pos;
        Quaternion rot;
        s.World(path, pos, rot);
        const OnRoad on = PlaceOnRoad(*r, pos);
        // The marker must keep 1.5 units from the road's edge: on a width of 19 it may lie up to 8
        // from the centre line.
        if (on.lateral > r->width * 0.5f - 1.5f) {
          Problem(c, what + " at " + P(pos) + " is not on a lane of " + m.road);
          continue;
        }
        // The taxi controller's test: nearest left edge point, then left against right.
        size_t best = 0;
        float bestD = 1e9f;
        for (size_t i = 0; i < r->left.size(); ++i) {
          const float d = Vector3::Distance(r->left[i], pos);
          // On equal distances the later point wins.
          if (d <= bestD) bestD = d, best = i;
        }
        // Farther from the left edge than from the right one means the right-hand side.
        const bool forward = Vector3::Distance(pos, r->left[best]) > Vector3::Distance(pos, r->right[best]);
        if (forward != m.rightSide) Problem(c, what + " is on the " + (forward ? "right" : "left") + " side of " + m.road);
        // Position as a share of the road: point 10 of 41 is 10 / 40 = 0.25, and the tolerance of
        // 0.05 is two points there.
        const float along = static_cast<float>(on.index) / static_cast<float>(r->center.size() - 1);
        if (std::fabs(along - m.at) > 0.05f) Problem(c, what + " lies at " + F(along) + " of " + m.road + ", not " + F(m.at));
        if (!start) {
          if (!SceneDoc::Child(*o, "ArrowEnd")) Problem(c, what + " has no \"ArrowEnd\"");
          const json* box = SceneDoc::Component(*o, "BoxCollider");
          if (!box || !box->value("isTrigger", false)) {
            Problem(c, what + " has no trigger volume");
            continue;
          }
          // Both road edges inside the volume: the taxi arrives in whatever lane it is in.
          const Vector3 center = SceneDoc::ReadVec(box->value("center", json()), {}), size = SceneDoc::ReadVec(box->value("size", json()), {});
          for (const Vector3& edge : {r->left[on.index], r->right[on.index]}) {
            // Undoing the marker's position and rotation, then the box's own offset, puts the edge
            // point in the frame where `size` is measured. Height is left out.
            const Vector3 local = Quaternion::Inverse(rot) * (edge - pos) - center;
            if (std::fabs(local.x) > size.x * 0.5f || std::fabs(local.z) > size.z * 0.5f) {
              Problem(c, what + ": its volume does not span the road");
              break;
            }
          }
        }
      }
    };
    markers("startObjs", c.map.startMarkers, "RoadStart", true);
    markers("endObjs", c.map.endMarkers, "RoadEnd", false);
    const json coins = tm->value("coinPrefab", json::array());
    if (static_cast<int>(coins.size()) < Constant::coinCount) Problem(c, "TrafficManager.coinPrefab holds too few coins");
  }

  // Lines, found by name as the traffic manager finds them.
  auto line = [&](const std::string& name, int minWaypoints, const std::vector<std::string>& roads, bool car) {
    const json* found = nullptr;
    std::string path;
    int count = 0;
    s.ForEach([&](const json& o, const std::string& p) {
      // Counts all objects of that name and keeps the last one found.
      if (SceneDoc::Name(o) == name) ++count, found = &o, path = p;
    });
    if (!found || !SceneDoc::Component(*found, "WaypointPath")) return Problem(c, "no waypoint path \"" + name + "\"");
    if (count > 1) Problem(c, "\"" + name + "\" twice");
    const json kids = found->value("children", json::array());
    if (static_cast<int>(kids.size()) < std::max(minWaypoints, car ? 7 : 2)) {
      Problem(c, name + " has " + std::to_string(kids.size()) + " waypoints, fewer than " + std::to_string(std::max(minWaypoints, car ? 7 : 2)));
    }
    for (const json& w : kids) {
      Vector3 p;
      Quaternion q;
      s.World(path + "/" + SceneDoc::Name(w), p, q);
      bool onStreet = false;
      for (const std::string& rn : roads) {
        const Ctx::RoadRec* r = c.Road(rn);
        if (!r) continue;
        // Cars must stay within the road's width; walkers get 4 units more on either side for the
        // pavement.
        const float reach = r->width * 0.5f + (car ? 0.0f : 4.0f);
        if (PlaceOnRoad(*r, p).lateral <= reach) onStreet = true;
        // Lines also pass over the crossings at both ends of their roads, so those squares count
        // as street, with 4.5 units to spare around them.
        for (int end : {r->from, r->to}) {
          if (end < 0) continue;
          const Ctx::CrossRec& x = c.crossings[static_cast<size_t>(end)];
          if (std::fabs(p.x - x.pos.x) <= x.size.x * 0.5f + 4.5f && std::fabs(p.z - x.pos.z) <= x.size.z * 0.5f + 4.5f) onStreet = true;
        }
      }
      if (!onStreet) {
        Problem(c, name + ": waypoint " + SceneDoc::Name(w) + " at " + P(p) + " is off its streets");
        break;
      }
    }
  };
  // A car line needs two waypoints beyond num1 + num2: with 3 and 4 that makes 9, unless
  // minWaypoints is higher.
  for (const CarLineDesc& l : c.map.carLines) line(l.name, std::max(l.minWaypoints, 2 + l.num1 + l.num2), l.roads, true);
  for (const PeopleLineDesc& l : c.map.peopleLines) line(l.name, l.minWaypoints, {l.road}, false);

  // Checks a folder of trigger objects. A missing root counts as empty, which is right when the
  // list is empty too.
  auto group = [&](const char* root, const char* prefix, size_t want, const char* tag, bool ramp) {
    const json* g = s.Find(root);
    const json kids = g ? g->value("children", json::array()) : json::array();
    if (kids.size() != want) return Problem(c, std::string(root) + ": " + std::to_string(kids.size()) + ", the list has " + std::to_string(want));
    for (const json& o : kids) {
      const std::string n = SceneDoc::Name(o);
      if (n.rfind(prefix, 0) != 0) Problem(c, std::string(root) + "/" + n + ": unexpected name");
      if (SceneDoc::Tag(o) != tag) Problem(c, std::string(root) + "/" + n + " is not tagged " + tag);
      const json* box = SceneDoc::Component(o, "BoxCollider");
      if (!box || !box->value("isTrigger", false)) Problem(c, std::string(root) + "/" + n + " has no trigger volume");
      if (ramp) {
        for (const char* k : {"start", "top", "top2"}) {
          if (!SceneDoc::Child(o, k)) Problem(c, std::string(root) + "/" + n + " has no child \"" + k + "\"");
        }
        const json* top2 = SceneDoc::Child(o, "top2");
        // This is the height above the ramp object itself, not above the world's zero.
        if (top2 && SceneDoc::ReadVec(top2->value("position", json())).y < 3.0f) Problem(c, n + ": \"top2\" is too low to fly");
      }
    }
  };
  group("Ramps", "Ramp_", c.map.ramps.size(), "NpcFly", true);
  group("Obstacles", "Obstacle_", c.map.obstacles.size(), "RoadObstacle", false);
  if (!c.map.guideMarkers.empty()) {
    const json* g = s.Find("Guide");
    const json kids = g ? g->value("children", json::array()) : json::array();
    std::vector<std::string> order;
    for (const json& o : kids) {
      order.push_back(SceneDoc::Name(o));
      const json* box = SceneDoc::Component(o, "BoxCollider");
      if (SceneDoc::Tag(o) != "Guide" || !box || !box->value("isTrigger", false)) Problem(c, "Guide/" + order.back() + " is not a Guide trigger");
    }
    std::vector<std::string> want;
    for (const RoadSpot& m : c.map.guideMarkers) want.push_back(m.name);
    // Comparing the whole lists catches a missing marker, an extra one and a changed order alike.
    if (order != want) Problem(c, "the tutorial markers are not the list's, in lesson order");
  }
}

// Checks the table rows that name this map against the scene and the map list. Without a config
// folder there is nothing to compare.
void MapCheck::CheckTables(Ctx& c) {
  if (configDir_.empty()) return;
  for (const auto& st : stages_) {
    if (ConfigClass::Text(st->map) != c.map.name) continue;
    const std::string id = "stage " + ConfigClass::Text(st->id) + ": ";
    int guests = 0;
    ConfigClass::TryParseInt32(ConfigClass::Text(st->guest_num), guests);
    // These arrays give the row's separately named fields a common index, the trip number. The
    // spelling `guset` is that of the fields.
    const ConfigString* starts[3] = {&st->guest1_start, &st->guest2_start, &st->guest3_start};
    const ConfigString* startRoads[3] = {&st->guset1_roadid, &st->guset2_roadid, &st->guset3_roadid};
    const ConfigString* goals[3] = {&st->guest1_goal, &st->guest2_goal, &st->guest3_goal};
    const ConfigString* goalRoads[3] = {&st->guest1_goal_roadid, &st->guest2_goal_roadid, &st->guest3_goal_roadid};
    // At least one trip is checked whatever the count says, and at most the three the row has
    // fields for: 0 becomes 1 and 5 becomes 3.
    for (int g = 0; g < std::clamp(guests, 1, 3); ++g) {
      auto marker = [&](const ConfigString* idx, const ConfigString* road, const std::vector<MarkerDesc>& list, const char* what) {
        int n = 0;
        const std::string roadName = ConfigClass::Text(*road);
        // Marker numbers in the table start at 1, so number n is entry n - 1 of the list; text
        // that is not a number is refused here too.
        if (!ConfigClass::TryParseInt32(ConfigClass::Text(*idx), n) || n < 1 || n > static_cast<int>(list.size())) {
          return Problem(c, id + what + " marker \"" + ConfigClass::Text(*idx) + "\" is not on this map");
        }
        if (!c.Road(roadName)) return Problem(c, id + what + " road " + roadName + " is not on this map");
        // The first trip starts on its marker's road; the later ones leave from where the last ended.
        if (g == 0 && list[static_cast<size_t>(n - 1)].road != roadName) {
          Problem(c, id + what + " marker " + std::to_string(n) + " lies on " + list[static_cast<size_t>(n - 1)].road + ", not " + roadName);
        }
        // Goals must lie on their road for every trip, not just the first.
        if (std::string(what) == "goal" && list[static_cast<size_t>(n - 1)].road != roadName) {
          Problem(c, id + "goal marker " + std::to_string(n) + " lies on " + list[static_cast<size_t>(n - 1)].road + ", not " + roadName);
        }
      };
      marker(starts[g], startRoads[g], c.map.startMarkers, "start");
      marker(goals[g], goalRoads[g], c.map.endMarkers, "goal");
    }
  }
  for (const auto& l : lines_) {
    if (ConfigClass::Text(l->map) != c.map.name) continue;
    const std::string name = ConfigClass::Text(l->id);
    int n1 = 0, n2 = 0;
    ConfigClass::TryParseInt32(ConfigClass::Text(l->num1), n1);
    ConfigClass::TryParseInt32(ConfigClass::Text(l->num2), n2);
    const json* found = nullptr;
    c.scene.ForEach([&](const json& o, const std::string&) {
      // The name alone is not enough; the object must also carry a WaypointPath.
      if (SceneDoc::Name(o) == name && SceneDoc::Component(o, "WaypointPath")) found = &o;
    });
    if (!found) {
      Problem(c, "line " + name + " of the line table is not on this map");
      continue;
    }
    const int w = static_cast<int>(found->value("children", json::array()).size());
    // The same rule as for car lines in the map list, now with the table's numbers: 6 cars need 8
    // waypoints, since 7 - 2 = 5 is too few.
    if (name.find("npccar") != std::string::npos && (w < 7 || (n1 + n2 >= 1 && w - 2 < n1 + n2))) {
      Problem(c, "line " + name + ": " + std::to_string(w) + " waypoints for " + std::to_string(n1 + n2) + " cars and the coins");
    }
  }
}

void MapCheck::CheckResources(Ctx& c) {
  // Walks the whole scene, so the message carries the object's path to tell where the missing
  // resource is used.
  c.scene.ForEach([&](const json& o, const std::string& path) {
    for (const std::string& missing : TemplateCheck::MissingResources(o)) Problem(c, path + ": " + missing);
  });
}

int MapCheck::CheckTemplates() {
  // Lets this run without an earlier Check; if the tables are already loaded it returns at once.
  LoadTables();
  std::vector<std::string> models;
  for (const auto& car : cars_) {
    const std::string m = ConfigClass::Text(car->model);
    // Several cars may share a model, so each name is passed on once, in table order.
    if (std::find(models.begin(), models.end(), m) == models.end()) models.push_back(m);
  }
  TemplateCheck t;
  const int n = t.Run(models);
  for (const std::string& line : t.report()) report_.push_back(line);
  notes_ += t.notes();
  // Adds the failures from loading the tables, which no single map was charged with.
  return n + templateProblems_;
}

}  // namespace fr::mapgen
