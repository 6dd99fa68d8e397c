/*
 * Turns a JSON map list into MapDesc values and refuses input that breaks the list's rules.
 * LoadMapList parses the document and hands each entry to ReadMap, which reads the grid first,
 * then the roads, then the markers, spots and lines that refer to those roads by name. That order
 * matters, because road names are looked up in the roads already stored in the map being built.
 * The small typed readers and checks report trouble by throwing through Fail, and LoadMapList
 * turns the throw into its error text and a false result.
 */
#include "MapDesc.h"

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

namespace fr::mapgen {

using nlohmann::json;

// The pointer points into the roads vector, so adding or removing roads can leave it dangling. It
// is null for an unknown name.
const RoadDesc* MapDesc::FindRoad(const std::string& roadName) const {
  const int k = RoadIndex(roadName);
  return k < 0 ? nullptr : &roads[static_cast<size_t>(k)];
}

// A linear search that gives the first match, or -1 when no road has the name.
int MapDesc::RoadIndex(const std::string& roadName) const {
  for (size_t k = 0; k < roads.size(); ++k) {
    if (roads[k].name == roadName) return static_cast<int>(k);
  }
  return -1;
}

namespace {

// Thrown by Fail and caught in LoadMapList. It does not derive from std::exception, so a handler
// for that type would not catch it.
struct Problem {
  std::string what;
};

// Being noreturn, it lets callers carry on after a failed test without a fallback value, as Need
// does before dereferencing its iterator.
[[noreturn]] void Fail(const std::string& what) { throw Problem{what}; }

// The result refers into j and lives only as long as the parsed document. On a value that is not
// an object, find gives end(), so that case is reported as a missing key too.
const json& Need(const json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) Fail(where + ": missing \"" + key + "\"");
  return *it;
}

std::string Str(const json& j, const char* key, const std::string& where) {
  const json& v = Need(j, key, where);
  if (!v.is_string()) Fail(where + ": \"" + key + "\" must be a text");
  return v.get<std::string>();
}

double Num(const json& j, const char* key, const std::string& where) {
  const json& v = Need(j, key, where);
  if (!v.is_number()) Fail(where + ": \"" + key + "\" must be a number");
  return v.get<double>();
}

// A number written with a fraction, even 3.0, is parsed as floating point and is refused here.
int Int(const json& j, const char* key, const std::string& where) {
  const json& v = Need(j, key, where);
  if (!v.is_number_integer()) Fail(where + ": \"" + key + "\" must be a whole number");
  return v.get<int>();
}

GridPos Grid(const json& j, const char* key, const std::string& where) {
  const json& v = Need(j, key, where);
  if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) {
    Fail(where + ": \"" + key + "\" must be [i, j]");
  }
  return {v[0].get<int>(), v[1].get<int>()};
}

const json& Arr(const json& j, const char* key, const std::string& where) {
  const json& v = Need(j, key, where);
  if (!v.is_array()) Fail(where + ": \"" + key + "\" must be a list");
  return v;
}

// Pads to at least two digits: 7 gives "07", 12 gives "12" and 100 stays "100".
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void CheckRoad(const MapDesc& m, const std::string& road, const std::string& where) {
  if (!m.FindRoad(road)) Fail(where + ": unknown road " + road);
}

void CheckAt(float at, const std::string& where) {
  if (!(at > 0.0f && at < 1.0f)) Fail(where + ": \"at\" must lie strictly between 0 and 1");
}

MapDesc ReadMap(const json& j) {
  MapDesc m;
  m.name = Str(j, "name", "map");
  const std::string w = "map " + m.name;
  m.kind = Str(j, "kind", w);
  if (j.contains("description")) m.description = Str(j, "description", w);
  // The parser stores whole numbers of 0 or more as unsigned, so this one type test turns away
  // both -1 and 1.5.
  const json& seed = Need(j, "seed", w);
  if (!seed.is_number_unsigned()) Fail(w + ": \"seed\" must be a whole number of 0 or more");
  m.seed = seed.get<uint64_t>();
  const json& grid = Need(j, "grid", w);
  m.cols = Int(grid, "cols", w + " grid");
  m.rows = Int(grid, "rows", w + " grid");
  m.spacing = static_cast<float>(Num(grid, "spacing", w + " grid"));
  if (m.cols < 2 || m.rows < 2 || m.cols > 12 || m.rows > 12) Fail(w + ": the grid needs 2 to 12 columns and rows");
  if (m.spacing < 120.0f || m.spacing > 400.0f) Fail(w + ": crossings must be 120 to 400 units apart");
  const json& terrain = Need(j, "terrain", w);
  m.hills = static_cast<float>(Num(terrain, "hills", w + " terrain"));
  m.wavelength = static_cast<float>(Num(terrain, "wavelength", w + " terrain"));
  if (m.hills < 0.0f || m.hills > 10.0f) Fail(w + ": hills must be 0 to 10 units high");
  // A flat map may give any wavelength, but the key must still be present.
  if (m.hills > 0.0f && m.wavelength < 150.0f) Fail(w + ": rolling ground needs a wavelength of 150 units or more");
  if (j.contains("trafficDensity")) m.trafficDensity = Str(j, "trafficDensity", w);

  // Roads: every street of the grid, in the list's order (east-west row by row, then
  // north-south column by column).
  std::vector<std::pair<GridPos, GridPos>> expect;
  // With 3 columns and 2 rows this gives 2 * 2 = 4 east-west streets and then 3 * 1 = 3
  // north-south ones, so road_4 must run from (0,0) to (0,1).
  for (int r = 0; r < m.rows; ++r)
    for (int c = 0; c + 1 < m.cols; ++c) expect.push_back({{c, r}, {c + 1, r}});
  for (int c = 0; c < m.cols; ++c)
    for (int r = 0; r + 1 < m.rows; ++r) expect.push_back({{c, r}, {c, r + 1}});
  const json& roads = Arr(j, "roads", w);
  if (roads.size() != expect.size()) {
    Fail(w + ": " + std::to_string(roads.size()) + " roads, the grid has " + std::to_string(expect.size()) + " streets");
  }
  // The sizes were found equal above, so k is a valid index into expect as well.
  for (size_t k = 0; k < roads.size(); ++k) {
    RoadDesc r;
    r.name = Str(roads[k], "name", w + " road");
    r.from = Grid(roads[k], "from", w + " " + r.name);
    r.to = Grid(roads[k], "to", w + " " + r.name);
    r.lanes = Int(roads[k], "lanes", w + " " + r.name);
    // Direction counts: a road with its two ends swapped is refused even though it covers the same
    // street.
    if (r.name != "road_" + std::to_string(k) || !(r.from == expect[k].first) || !(r.to == expect[k].second)) {
      Fail(w + ": road " + std::to_string(k) + " must be road_" + std::to_string(k) + " from (" +
           std::to_string(expect[k].first.i) + "," + std::to_string(expect[k].first.j) + ") to (" +
           std::to_string(expect[k].second.i) + "," + std::to_string(expect[k].second.j) + ")");
    }
    if (r.lanes < 2 || r.lanes > 4) Fail(w + ": " + r.name + " must have 2 to 4 lanes");
    m.roads.push_back(r);
  }

  // Shared by both marker lists, which must be present and not empty. Only with named set are a
  // name and pic required; otherwise they stay empty.
  auto readMarkers = [&](const char* key, std::vector<MarkerDesc>& out, bool named) {
    const json& list = Arr(j, key, w);
    for (size_t n = 0; n < list.size(); ++n) {
      const std::string where = w + " " + key + " " + std::to_string(n + 1);
      MarkerDesc mk;
      mk.index = Int(list[n], "index", where);
      if (mk.index != static_cast<int>(n) + 1) Fail(where + ": markers are numbered 1, 2, 3 ... in list order");
      mk.road = Str(list[n], "road", where);
      CheckRoad(m, mk.road, where);
      mk.at = static_cast<float>(Num(list[n], "at", where));
      CheckAt(mk.at, where);
      const std::string side = Str(list[n], "side", where);
      if (side != "left" && side != "right") Fail(where + ": side must be left or right");
      mk.rightSide = side == "right";
      if (named) {
        mk.name = Str(list[n], "name", where);
        mk.pic = Str(list[n], "pic", where);
      }
      out.push_back(mk);
    }
    if (out.empty()) Fail(w + ": " + key + " must not be empty");
  };
  readMarkers("startMarkers", m.startMarkers, false);
  readMarkers("endMarkers", m.endMarkers, true);

  // Unlike the marker lists, these may be absent or empty. Names must be unique within one list
  // only, since the set is made afresh on each call.
  auto readSpots = [&](const char* key, std::vector<RoadSpot>& out, bool named) {
    if (!j.contains(key)) return;
    std::set<std::string> names;
    for (const json& e : Arr(j, key, w)) {
      RoadSpot s;
      if (named) {
        s.name = Str(e, "name", w + " " + key);
        if (!names.insert(s.name).second) Fail(w + ": " + key + " " + s.name + " twice");
      }
      const std::string where = w + " " + key + (named ? " " + s.name : "");
      s.road = Str(e, "road", where);
      CheckRoad(m, s.road, where);
      s.at = static_cast<float>(Num(e, "at", where));
      CheckAt(s.at, where);
      out.push_back(s);
    }
  };
  readSpots("guideMarkers", m.guideMarkers, true);
  readSpots("ramps", m.ramps, false);
  readSpots("obstacles", m.obstacles, false);

  const json& cars = Arr(j, "carLines", w);
  for (size_t n = 0; n < cars.size(); ++n) {
    CarLineDesc c;
    c.name = Str(cars[n], "name", w + " car line");
    const std::string where = w + " " + c.name;
    if (c.name != "npccar_" + TwoDigits(static_cast<int>(n) + 1)) {
      Fail(where + ": car lines are named npccar_01, npccar_02 ... in list order");
    }
    for (const json& r : Arr(cars[n], "roads", where)) {
      if (!r.is_string()) Fail(where + ": roads are names");
      c.roads.push_back(r.get<std::string>());
      CheckRoad(m, c.roads.back(), where);
    }
    if (c.roads.empty()) Fail(where + ": a car line needs a road");
    const json& loop = Need(cars[n], "loop", where);
    if (!loop.is_boolean()) Fail(where + ": \"loop\" must be true or false");
    c.loop = loop.get<bool>();
    c.minWaypoints = Int(cars[n], "minWaypoints", where);
    c.num1 = Int(cars[n], "num1", where);
    c.num2 = Int(cars[n], "num2", where);
    // Coins lie at waypoints 0, 3 and 6, and the cars start (w - 2) / total apart.
    if (c.minWaypoints < 7 || c.minWaypoints < 2 + c.num1 + c.num2) Fail(where + ": too few waypoints");
    if (c.num1 < 0 || c.num2 < 0) Fail(where + ": car counts must not be negative");
    // Checks each neighbouring pair of roads, and for a loop also the last against the first:
    // three roads give pairs 0-1 and 1-2, plus 2-0 when looped. A single road passes as an open
    // line but fails as a loop, because it is then paired with itself.
    for (size_t k = 0; k + 1 < c.roads.size() + (c.loop ? 1 : 0); ++k) {
      // FindRoad cannot give null here, as CheckRoad has already accepted each name in the line.
      const RoadDesc& a = *m.FindRoad(c.roads[k]);
      const RoadDesc& b = *m.FindRoad(c.roads[(k + 1) % c.roads.size()]);
      // Sharing a crossing at either end is enough, so a line may run along a road against its
      // from-to direction.
      const bool meet = a.from == b.from || a.from == b.to || a.to == b.from || a.to == b.to;
      if (!meet || a.name == b.name) Fail(where + ": " + a.name + " and " + b.name + " do not meet");
    }
    m.carLines.push_back(c);
  }

  const json& people = Arr(j, "peopleLines", w);
  for (size_t n = 0; n < people.size(); ++n) {
    PeopleLineDesc p;
    p.name = Str(people[n], "name", w + " pedestrian line");
    const std::string where = w + " " + p.name;
    if (p.name != "people_" + TwoDigits(static_cast<int>(n) + 1)) {
      Fail(where + ": pedestrian lines are named people_01, people_02 ... in list order");
    }
    p.road = Str(people[n], "road", where);
    CheckRoad(m, p.road, where);
    p.minWaypoints = Int(people[n], "minWaypoints", where);
    p.count = Int(people[n], "count", where);
    if (p.minWaypoints < 2 || p.count < 1) Fail(where + ": needs 2 waypoints and a pedestrian or more");
    m.peopleLines.push_back(p);
  }
  return m;
}

}  // namespace

// The result is all or nothing: out is emptied first and again if an entry fails. error is written
// only on failure, and an empty "maps" list counts as success.
bool LoadMapList(const std::string& path, std::vector<MapDesc>& out, std::string& error) {
  out.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  // With exceptions turned off, a syntax error yields a discarded value, which is tested next.
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = path + " is not a JSON object";
    return false;
  }
  try {
    std::set<std::string> names;
    for (const json& m : Arr(doc, "maps", path)) {
      out.push_back(ReadMap(m));
      if (!names.insert(out.back().name).second) Fail("map " + out.back().name + " twice");
    }
  } catch (const Problem& p) {
    error = path + ": " + p.what;
    // Drops the maps that were read before the bad one.
    out.clear();
    return false;
  }
  return true;
}

}  // namespace fr::mapgen
