/*
 * Builds the stage part of a scene as JSON, with one named group for each kind of object. Each
 * group method takes entries from the map description, finds their road by name in the layout, and
 * reads a frame (position, forward, right) from it to place an object whose children and trigger
 * boxes are given in local space. CarLine and PeopleLine work out waypoints, which TrafficLines
 * wraps into path objects. The methods only read the shared references, so they can run in any
 * order. Every road named in the map must exist in the layout, because lookups are dereferenced
 * directly.
 */
#include "StageObjects.h"

#include <algorithm>
#include <cmath>

#include "Rng.h"

namespace fr::mapgen {

namespace {
// Pads to two digits, so 7 gives "07" and 12 gives "12"; numbers from 100 up keep their full
// length.
std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Callers give center and size relative to the object that carries the box, with x across the road
// and z along it.
json Trigger(const Vector3& center, const Vector3& size) {
  json c = Component("BoxCollider");
  c["isTrigger"] = true;
  c["center"] = Vec(center);
  c["size"] = Vec(size);
  return c;
}

json MeshObject(const std::string& name, const std::string& mesh, const std::string& material, bool isStatic,
                const Vector3& position = {}) {
  json o = Object(name, position);
  json f = Component("MeshFilter");
  f["mesh"] = mesh;
  json r = Component("MeshRenderer");
  r["material"] = material;
  r["isStatic"] = isStatic;
  o["components"] = json::array({f, r});
  return o;
}

// Gives the crossing two roads share: for a from 3 to 5 and b from 5 to 8, 3 is no end of b, so
// the answer is 5. The fallback to a.toCross is not checked, so the roads must really meet.
int Common(const RoadGeo& a, const RoadGeo& b) {
  return (a.fromCross == b.fromCross || a.fromCross == b.toCross) ? a.fromCross : a.toCross;
}

// Points every `spacing` or closer along a polyline, both ends included.
void Sample(const std::vector<Vector3>& line, float spacing, std::vector<Vector3>& out) {
  // arc[k] is the distance along the line from its first point to point k.
  std::vector<float> arc{0.0f};
  for (size_t k = 1; k < line.size(); ++k) arc.push_back(arc.back() + Vector3::Distance(line[k - 1], line[k]));
  // Rounding up keeps the step at or under the spacing: 30 units at spacing 14 give 3 steps of 10,
  // so 4 points. The minimum of 1 keeps a line of zero length from dividing by zero below.
  const int n = std::max(1, static_cast<int>(std::ceil(arc.back() / spacing)));
  // The segment index only moves forward because s grows with j. It starts at 1 and reads arc[1],
  // so the line needs at least two points; SampleLegs checks that.
  size_t seg = 1;
  for (int j = 0; j <= n; ++j) {
    const float s = arc.back() * static_cast<float>(j) / static_cast<float>(n);
    while (seg + 1 < line.size() && arc[seg] < s) ++seg;
    const float len = arc[seg] - arc[seg - 1];
    // Repeated points make a segment of zero length, which would divide by zero without this test.
    // The clamp absorbs rounding at the ends.
    const float u = len > 0 ? std::clamp((s - arc[seg - 1]) / len, 0.0f, 1.0f) : 0.0f;
    out.push_back(Vector3::LerpUnclamped(line[seg - 1], line[seg], u));
  }
}

// Evenly spaced samples of several legs, shrinking the spacing until there are at least `atLeast`.
std::vector<Vector3> SampleLegs(const std::vector<std::vector<Vector3>>& legs, float spacing, int atLeast) {
  std::vector<Vector3> out;
  // Each try starts afresh with a spacing 15% smaller: 14, then 11.9, then about 10.1. The limit
  // on tries ends the loop for legs that cannot yield more points, such as single points, so the
  // result may still be shorter than atLeast.
  for (int tries = 0; tries < 60; ++tries) {
    out.clear();
    for (const auto& leg : legs) {
      // Legs are sampled one by one, so both ends of each are kept and no points are put in the
      // gap between two legs.
      if (leg.size() >= 2) Sample(leg, spacing, out);
      else out.insert(out.end(), leg.begin(), leg.end());
    }
    if (static_cast<int>(out.size()) >= atLeast) break;
    spacing *= 0.85f;
  }
  return out;
}
}  // namespace

// Yaw is 0 along +z and 90 along +x, hence x before z in atan2; the factor turns radians into
// degrees.
float YawDegrees(const Vector3& h) { return std::atan2(h.x, h.z) * 57.2957795f; }

// Zero position and zero yaw are left out of the output, so a group at the origin starts with only
// its name.
json Object(const std::string& name, const Vector3& position, float yaw) {
  json o;
  o["name"] = name;
  if (position.x != 0 || position.y != 0 || position.z != 0) o["position"] = Vec(position);
  if (yaw != 0.0f) o["rotation"] = json::array({0, Num(yaw), 0});
  return o;
}

json Component(const char* type) { return json{{"type", type}}; }

// Only references are kept, so all five arguments must outlive this object.
StageObjects::StageObjects(const MapDesc& map, const MapStyle& style, const Terrain& terrain, const RoadLayout& layout,
                           const GroundBuilder& ground)
    : map_(map), style_(style), terrain_(terrain), layout_(layout), ground_(ground) {}

// On the left side both the lane and the heading flip, so the kerb is on the marker's own right
// whichever side it is on. StartMarkers and EndMarkers rely on this when they place things at
// positive local x.
LanePlace StageObjects::MarkerPlace(const RoadGeo& road, float at, bool rightSide) const {
  const RoadFrame f = road.FrameAt(at);
  const float side = rightSide ? 1.0f : -1.0f;
  // The lane nearest the kerb on the marker's side: the rightmost lane of the way it drives.
  const float off = rightSide ? road.LaneOffset(road.laneCount() - 1) : road.LaneOffset(0);
  return {f.pos + f.right * off, f.forward * side};
}

json StageObjects::StartMarkers() const {
  json group = Object("StartMarkers", {});
  json kids = json::array();
  for (const MarkerDesc& m : map_.startMarkers) {
    const RoadGeo& road = *layout_.Find(m.road);
    const LanePlace p = MarkerPlace(road, m.at, m.rightSide);
    json o = Object("start_" + std::to_string(m.index), p.pos, YawDegrees(p.heading));
    o["tag"] = "RoadStart";
    // The taxi stand at the kerb beside the lane.
    const float kerb = road.width * 0.5f - std::fabs(road.LaneOffset(0)) + 1.6f;
    kids.push_back(o);
    kids.back()["children"] = json::array({MeshObject("Stand", "Meshes/Props/TaxiStand.frmesh", "Materials/Gen/Plain.json",
                                                      true, {kerb, RoadLayout::kCurb, 0})});
  }
  group["children"] = std::move(kids);
  return group;
}

json StageObjects::EndMarkers() const {
  json group = Object("EndMarkers", {});
  json kids = json::array();
  for (const MarkerDesc& m : map_.endMarkers) {
    const RoadGeo& road = *layout_.Find(m.road);
    const LanePlace p = MarkerPlace(road, m.at, m.rightSide);
    json o = Object("end_" + std::to_string(m.index), p.pos, YawDegrees(p.heading));
    o["tag"] = "RoadEnd";
    // The arrival volume spans the whole road, whatever lane the taxi is in.
    const float toCenter = -std::fabs(road.LaneOffset(0));
    // The box reaches 1 unit past each road edge and from the ground up to 6 units. The explicit
    // json::array keeps a list of one element an array.
    o["components"] = json::array({Trigger({toCenter, 3.0f, 0.0f}, {road.width + 2.0f, 6.0f, 4.0f})});
    const float kerb = road.width * 0.5f + toCenter + 1.6f;
    o["children"] = json::array({MeshObject("ArrowEnd", "Meshes/Props/ArrowEnd.frmesh", "Materials/Gen/Glow.json", false),
                                 MeshObject("Ring", "Meshes/Props/GoalRing.frmesh", "Materials/Gen/Glow.json", true,
                                            {0, 0.04f, 0}),
                                 MeshObject("Board", "Meshes/Props/GoalBoard.frmesh", "Materials/Gen/Plain.json", true,
                                            {kerb, RoadLayout::kCurb, 0})});
    kids.push_back(std::move(o));
  }
  group["children"] = std::move(kids);
  return group;
}

// Chains the roads in listed order, works out which way each is driven from the crossing it shares
// with its neighbour, and samples the lane centres into waypoints.
std::vector<Vector3> StageObjects::CarLine(const CarLineDesc& line) const {
  std::vector<std::pair<const RoadGeo*, bool>> legs;
  const size_t m = line.roads.size();
  for (size_t k = 0; k < m; ++k) {
    const RoadGeo& r = *layout_.Find(line.roads[k]);
    bool forward = true;
    if (m > 1 && (k + 1 < m || line.loop)) {
      // A road is driven forward if it ends at the crossing it shares with the next one; in a loop
      // the last road looks at the first.
      forward = r.toCross == Common(r, *layout_.Find(line.roads[(k + 1) % m]));
    } else if (m > 1) {
      // The last road of an open line has no next one, so it is forward if it starts at the
      // crossing shared with the road before. After 3 to 5, a road stored as 8 to 5 is driven
      // backward, from 5 to 8.
      forward = r.fromCross == Common(r, *layout_.Find(line.roads[k - 1]));
    }
    legs.push_back({&r, forward});
  }
  // A line that is not a loop drives out and comes back on the other side of the street.
  if (!line.loop) {
    // The return trip takes the roads in reverse order with the direction flipped: A, B becomes A,
    // B, B back, A back.
    for (size_t k = m; k-- > 0;) legs.push_back({legs[k].first, !legs[k].second});
  }
  std::vector<std::vector<Vector3>> polylines;
  for (const auto& [road, forward] : legs) {
    // The same lane choice as in MarkerPlace: the rightmost lane going forward, lane 0 going back.
    const float off = forward ? road->LaneOffset(road->laneCount() - 1) : road->LaneOffset(0);
    std::vector<Vector3> pts;
    const size_t n = road->center.size();
    for (size_t i = 0; i < n; ++i) {
      const size_t k = forward ? i : n - 1 - i;
      // This stays the road's own right even when the points are taken in reverse, so the sign of
      // off alone picks the side.
      const Vector3 right = (road->right[k] - road->left[k]) / road->width;
      pts.push_back(road->center[k] + right * off + Vector3{0, kWaypointLift, 0});
    }
    polylines.push_back(std::move(pts));
  }
  return SampleLegs(polylines, 14.0f, line.minWaypoints);
}

std::vector<Vector3> StageObjects::PeopleLine(const PeopleLineDesc& line) const {
  const RoadGeo& r = *layout_.Find(line.road);
  // The walkers turn 3.2 units from each road end, the middle of the zebra crossing that
  // StreetDressing paints from 1.2 to 5.2.
  const float off = r.width * 0.5f + 2.6f, len = r.length(), end = 3.2f;
  auto at = [&](float s, float side) {
    const RoadFrame f = r.FrameAtDistance(s);
    return f.pos + f.right * (off * side) + Vector3{0, RoadLayout::kCurb, 0};
  };
  std::vector<Vector3> right, left;
  // The loop stops short of the end and the exact end point is added after it, so the last point
  // is neither missed nor doubled. On a road shorter than 6.4 each side is left with one point.
  for (float s = end; s < len - end; s += 2.0f) right.push_back(at(s, 1.0f));
  right.push_back(at(len - end, 1.0f));
  for (float s = len - end; s > end; s -= 2.0f) left.push_back(at(s, -1.0f));
  left.push_back(at(end, -1.0f));
  // Along one pavement, over the zebra crossing, back along the other, and over again.
  return SampleLegs({right, left}, 10.0f, line.minWaypoints);
}

json StageObjects::TrafficLines() const {
  json group = Object("TrafficLines", {});
  json kids = json::array();
  // Waypoints are numbered from 0 in travel order, as children of an object that carries the path
  // component.
  auto path = [&](const std::string& name, const std::vector<Vector3>& pts) {
    json o = Object(name, {});
    o["components"] = json::array({Component("WaypointPath")});
    json wps = json::array();
    for (size_t k = 0; k < pts.size(); ++k) wps.push_back(Object("wp_" + std::to_string(k), pts[k]));
    o["children"] = std::move(wps);
    kids.push_back(std::move(o));
  };
  for (const CarLineDesc& c : map_.carLines) path(c.name, CarLine(c));
  for (const PeopleLineDesc& p : map_.peopleLines) path(p.name, PeopleLine(p));
  group["children"] = std::move(kids);
  return group;
}

json StageObjects::Ramps() const {
  json group = Object("Ramps", {});
  json kids = json::array();
  int n = 0;
  for (const RoadSpot& s : map_.ramps) {
    const RoadGeo& road = *layout_.Find(s.road);
    const RoadFrame f = road.FrameAt(s.at);
    json o = Object("Ramp_" + std::to_string(++n), f.pos, YawDegrees(f.forward));
    o["tag"] = "NpcFly";
    // The box stops half a unit inside each road edge and spans heights 0 to 3.
    o["components"] = json::array({Trigger({0, 1.5f, 0}, {road.width - 1.0f, 3.0f, 8.0f})});
    // Local z runs along the road's forward direction: start lies 6 units before the ramp, top
    // above its middle, top2 5 units beyond and 7 up. The mesh name uses the width cut to a whole
    // number, so a width of 12 needs Ramp_12.
    o["children"] = json::array({Object("start", {0, 0, -6.0f}), Object("top", {0, 1.3f, 0}), Object("top2", {0, 7.0f, 5.0f}),
                                 MeshObject("Mesh", "Meshes/Props/Ramp_" + std::to_string(static_cast<int>(road.width)) + ".frmesh",
                                            "Materials/Gen/Plain.json", true)});
    kids.push_back(std::move(o));
  }
  group["children"] = std::move(kids);
  return group;
}

json StageObjects::Obstacles() const {
  json group = Object("Obstacles", {});
  json kids = json::array();
  int n = 0;
  for (const RoadSpot& s : map_.obstacles) {
    const RoadGeo& road = *layout_.Find(s.road);
    const RoadFrame f = road.FrameAt(s.at);
    // Road works on the lanes left of the road's forward direction: the other half stays open.
    const float half = road.width * 0.5f;
    // A quarter of the width to the left is the middle of the left half. For a width of 12 the
    // centre is at -3 and the 5 wide trigger covers -5.5 to -0.5, clear of the centre line.
    json o = Object("Obstacle_" + std::to_string(++n), f.pos - f.right * (half * 0.5f), YawDegrees(f.forward));
    o["tag"] = "RoadObstacle";
    o["components"] = json::array({Trigger({0, 1.2f, 0}, {half - 1.0f, 2.4f, 1.6f})});
    o["children"] = json::array({MeshObject("Mesh", "Meshes/Props/RoadWorks_" + std::to_string(static_cast<int>(road.width)) + ".frmesh",
                                            "Materials/Gen/Plain.json", true)});
    kids.push_back(std::move(o));
  }
  group["children"] = std::move(kids);
  return group;
}

json StageObjects::ParkedCars() const {
  json group = Object("ParkedCars", {});
  json kids = json::array();
  if (style_.parkedCarChance <= 0.0f) {
    group["children"] = std::move(kids);
    return group;
  }
  // The stream is keyed by the map seed and its own name. Draws are made in road, side and slot
  // order, so an added draw or a reordered check shifts the cars that follow.
  Rng rng = Rng::Stream(map_.seed, "parked");
  // Keep the kerbs free where something happens: markers, lines, ramps, road works.
  auto busy = [&](const RoadGeo& road, float s) {
    for (const auto* list : {&map_.startMarkers, &map_.endMarkers}) {
      for (const MarkerDesc& m : *list) {
        if (m.road == road.desc->name && std::fabs(m.at * road.length() - s) < 18.0f) return true;
      }
    }
    for (const auto* list : {&map_.ramps, &map_.obstacles, &map_.guideMarkers}) {
      for (const RoadSpot& x : *list) {
        if (x.road == road.desc->name && std::fabs(x.at * road.length() - s) < 15.0f) return true;
      }
    }
    for (const PeopleLineDesc& p : map_.peopleLines) {
      if (p.road == road.desc->name) return true;
    }
    return false;
  };
  int n = 0;
  for (const RoadGeo& road : layout_.roads) {
    for (int side : {-1, 1}) {
      // Slots are 40 apart and shift by up to 6, so cars on one side stay at least 28 apart. Roads
      // of 52 units or less get none.
      for (float s = 26.0f; s < road.length() - 26.0f; s += 40.0f) {
        if (!rng.Chance(style_.parkedCarChance)) continue;
        const float at = s + rng.Range(-6.0f, 6.0f);
        if (busy(road, at)) continue;
        const RoadFrame f = road.FrameAtDistance(at);
        // Keeps cars off stretches that run over water.
        if (terrain_.WaterDepth(f.pos.x, f.pos.z) > 0.1f) continue;
        const Vector3 p = f.pos + f.right * (static_cast<float>(side) * (road.width * 0.5f + 0.95f)) +
                          Vector3{0, RoadLayout::kCurb, 0};
        // Cars on the left face backward, in line with the traffic on that side.
        const Vector3 heading = f.forward * static_cast<float>(side);
        json o = Object("ParkedCar_" + Two(++n), p, YawDegrees(heading));
        o["prefab"] = "Prefabs/Cars/StaticCar" + std::to_string(rng.Int(1, 4));
        kids.push_back(std::move(o));
      }
    }
  }
  group["children"] = std::move(kids);
  return group;
}

json StageObjects::GuideMarkers() const {
  json group = Object("Guide", {});
  json kids = json::array();
  // In lesson order, as the list gives them.
  for (const RoadSpot& g : map_.guideMarkers) {
    const RoadGeo& road = *layout_.Find(g.road);
    const RoadFrame f = road.FrameAt(g.at);
    json o = Object(g.name, f.pos, YawDegrees(f.forward));
    o["tag"] = "Guide";
    // Reaches 1 unit past both road edges and 8 units up, so a taxi in any lane passes through it.
    o["components"] = json::array({Trigger({0, 4.0f, 0}, {road.width + 2.0f, 8.0f, 3.0f})});
    kids.push_back(std::move(o));
  }
  group["children"] = std::move(kids);
  return group;
}

}  // namespace fr::mapgen
