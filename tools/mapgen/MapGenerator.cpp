#include "MapGenerator.h"

#include <cmath>
#include <set>

#include "BlockBuilder.h"
#include "PropModels.h"
#include "SceneCanvas.h"
#include "core/Constant.h"
#include "StreetDressing.h"

namespace fr::mapgen {

namespace {
json StaticMesh(const std::string& name, const std::string& mesh, const char* material) {
  json o = Object(name, {});
  json f = Component("MeshFilter");
  f["mesh"] = mesh;
  json r = Component("MeshRenderer");
  r["material"] = material;
  r["isStatic"] = true;
  o["components"] = json::array({f, r});
  return o;
}

std::string Chunk(const CityChunks::Key& k) { return std::to_string(k.first) + "_" + std::to_string(k.second); }
}  // namespace

MapGenerator::MapGenerator(const MapDesc& map) : map_(map), style_(StyleFor(map)) {
  terrain_ = std::make_unique<Terrain>(map_, style_);
  layout_ = std::make_unique<RoadLayout>(map_, style_, *terrain_);
  groundBuilder_ = std::make_unique<GroundBuilder>(map_, style_, *terrain_, *layout_);
  stage_ = std::make_unique<StageObjects>(map_, style_, *terrain_, *layout_, *groundBuilder_);
}

json MapGenerator::RoadNetwork() const {
  const std::string roadsPath = "Road Network/Roads/", crossPath = "Road Network/Connection Objects/";
  json roads = json::array();
  for (const RoadGeo& r : layout_->roads) {
    json road = Component("Road");
    road["roadWidth"] = Num(r.width);
    auto points = [](const std::vector<Vector3>& pts) {
      json a = json::array();
      for (const Vector3& p : pts) a.push_back(Vec(p));
      return a;
    };
    road["centerPoints"] = points(r.center);
    road["leftPoints"] = points(r.left);
    road["rightPoints"] = points(r.right);
    road["startCrossing"] = Ref(crossPath + layout_->crossings[static_cast<size_t>(r.fromCross)].name);
    road["endCrossing"] = Ref(crossPath + layout_->crossings[static_cast<size_t>(r.toCross)].name);
    json o = Object(r.desc->name, {});
    o["tag"] = "Road";
    o["components"] = json::array({road});
    roads.push_back(std::move(o));
  }
  json crossings = json::array();
  for (const CrossingGeo& c : layout_->crossings) {
    json arms = json::array();
    for (int roadIndex : c.arms) {
      if (roadIndex < 0) {
        arms.push_back(json{{"connectedMarker", -1}});
        continue;
      }
      const RoadGeo& r = layout_->roads[static_cast<size_t>(roadIndex)];
      const int self = static_cast<int>(&c - layout_->crossings.data());
      // The road's connection marker at this crossing: 0 at its start, 1 at its end.
      arms.push_back(json{{"road", Ref(roadsPath + r.desc->name)}, {"connectedMarker", r.fromCross == self ? 0 : 1}});
    }
    json cross = Component("Crossing");
    cross["arms"] = std::move(arms);
    cross["size"] = Vec({c.halfX * 2.0f, 1.0f, c.halfZ * 2.0f});
    json o = Object(c.name, c.center);
    o["components"] = json::array({cross});
    crossings.push_back(std::move(o));
  }
  json net = Object("Road Network", {});
  net["components"] = json::array({Component("RoadNetwork"), Component("RoadManager")});
  json roadsObj = Object("Roads", {});
  roadsObj["children"] = std::move(roads);
  json crossObj = Object("Connection Objects", {});
  crossObj["children"] = std::move(crossings);
  net["children"] = json::array({roadsObj, crossObj});
  return net;
}

json MapGenerator::TerrainObject(const std::string& meshPath) const {
  json o = Object("Terrain", {});
  o["tag"] = "Terrain";
  o["layer"] = Constant::groundLayer;
  json f = Component("MeshFilter");
  f["mesh"] = meshPath;
  json r = Component("MeshRenderer");
  r["material"] = kPlainMaterial;
  r["isStatic"] = true;
  // The collider names the same mesh file: the game reads the ground once for drawing,
  // colliding and sampling heights.
  json col = Component("MeshCollider");
  col["mesh"] = meshPath;
  json s = Component("SampleMeshHeight");
  s["meshPath"] = meshPath;
  o["components"] = json::array({f, r, col, s});
  return o;
}

json MapGenerator::City(OutputSet& out) {
  std::set<CityChunks::Key> keys;
  for (const auto& [k, m] : chunks_.plain) if (!m.empty()) keys.insert(k);
  for (const auto& [k, m] : chunks_.facades) if (!m.empty()) keys.insert(k);
  json kids = json::array();
  const std::string dir = "Meshes/" + map_.name + "/";
  for (const CityChunks::Key& k : keys) {
    json chunk = Object("Chunk_" + Chunk(k), {});
    auto p = chunks_.plain.find(k);
    if (p != chunks_.plain.end() && !p->second.empty()) {
      const std::string path = out.Mesh(dir + "City_" + Chunk(k) + ".json", p->second, 2);
      chunk["components"] = StaticMesh("", path, kPlainMaterial)["components"];
      stats_.meshBytes += out.Size(path);
      ++stats_.staticMeshes;
    }
    auto f = chunks_.facades.find(k);
    if (f != chunks_.facades.end() && !f->second.empty()) {
      const std::string path = out.Mesh(dir + "Facades_" + Chunk(k) + ".json", f->second, 2);
      chunk["children"] = json::array({StaticMesh("Facades", path, kFacadeMaterial)});
      stats_.meshBytes += out.Size(path);
      ++stats_.staticMeshes;
    }
    kids.push_back(std::move(chunk));
  }
  json city = Object("City", {});
  city["children"] = std::move(kids);
  return city;
}

json MapGenerator::CameraRig() const {
  const MarkerDesc& m = map_.startMarkers.front();
  const LanePlace p = stage_->MarkerPlace(*layout_->Find(m.road), m.at, m.rightSide);
  const Vector3 pos = p.pos - p.heading * 9.0f + Vector3{0, 4.5f, 0};
  json cam = Object("PlayerCamera", pos);
  cam["rotation"] = json::array({18, Num(YawDegrees(p.heading)), 0});
  cam["tag"] = "MainCamera";
  json camera = Component("Camera");
  camera["fieldOfView"] = 60;
  camera["nearClipPlane"] = 0.3;
  camera["farClipPlane"] = 700;
  // A taller phone sees the street as wide as a 9:16 one does (the view grows taller instead).
  camera["minAspect"] = 9.0 / 16.0;
  camera["backgroundColor"] = Rgba(style_.fog);
  // Chase set-up for a portrait phone screen: far and high enough that the taxi sits in the lower
  // third with the street ahead in view.
  json chase = Component("PlayerCamera");
  chase["distance"] = 6.5;
  chase["height"] = 3.6;
  chase["lookAtHeight"] = 1.4;
  cam["components"] = json::array({camera, chase});
  // The direction arrow floats above the taxi's bonnet, small enough to leave the road visible.
  json arrow = Object("PlayerArrow", {0, 0.2f, 5.0f});
  arrow["scale"] = json::array({0.45, 0.45, 0.45});
  json arrowMesh = Object("Arrow", {});
  json f = Component("MeshFilter");
  f["mesh"] = "Meshes/Props/PlayerArrow.frmesh";
  json r = Component("MeshRenderer");
  r["material"] = kGlowMaterial;
  arrowMesh["components"] = json::array({f, r});
  arrow["children"] = json::array({arrowMesh});
  json music = Object("Music", {});
  json src = Component("AudioSource");
  src["loop"] = true;
  src["playOnAwake"] = false;
  music["components"] = json::array({src});
  cam["children"] = json::array({arrow, music});
  return cam;
}

json MapGenerator::Air() const {
  json env = Component("RenderEnvironment");
  env["fog"] = true;
  env["fogColor"] = Rgba(style_.fog);
  env["fogStart"] = Num(style_.fogStart);
  env["fogEnd"] = Num(style_.fogEnd);
  env["skyTop"] = Rgba(style_.skyTop);
  env["skyHorizon"] = Rgba(style_.skyHorizon);
  env["skyBottom"] = Rgba(style_.skyBottom);
  env["ambientIntensity"] = 0.6;
  json o = Object("Environment", {});
  o["components"] = json::array({env});
  return o;
}

void MapGenerator::Generate(OutputSet& out) {
  ground_ = groundBuilder_->Build();
  StreetDressing(map_, style_, *terrain_, *layout_, *groundBuilder_).Build(chunks_);
  BlockBuilder blocks(map_, style_, *terrain_, *layout_, *groundBuilder_);
  blocks.Build(chunks_);
  stats_.buildings = blocks.buildings();

  const std::string dir = "Meshes/" + map_.name + "/";
  const std::string groundPath = out.Mesh(dir + "Terrain.json", ground_);
  stats_.groundTriangles = ground_.triangleCount();
  stats_.meshBytes += out.Size(groundPath);
  stats_.cityTriangles = chunks_.Triangles();

  json objects = json::array();
  objects.push_back(Air());
  json sun = Object("Sun", {0, 100, 0});
  sun["rotation"] = json::array({Num(style_.sunPitch), Num(style_.sunYaw), 0});
  json light = Component("Light");
  light["color"] = Rgba(style_.sun);
  light["intensity"] = 1.05;
  sun["components"] = json::array({light});
  objects.push_back(sun);
  objects.push_back(RoadNetwork());
  objects.push_back(TerrainObject(groundPath));
  objects.push_back(City(out));
  stats_.staticMeshes += 1;
  if (terrain_->hasWater()) {
    MeshData water;
    const float y = Terrain::kWaterLevel;
    water.Quad({terrain_->x0, y, terrain_->z0}, {terrain_->x0, y, terrain_->z1}, {terrain_->x1, y, terrain_->z1},
               {terrain_->x1, y, terrain_->z0}, Color{1, 1, 1, 1});
    const std::string path = out.Mesh(dir + "Water.json", water);
    objects.push_back(StaticMesh("Water", path, kWaterMaterial));
    stats_.waterTriangles = water.triangleCount();
    ++stats_.staticMeshes;
  }
  // The taxi engine's lane shapes: found by name, and kept in the world (not on the taxi),
  // since their own position places their knots.
  json paths = Object("LanePaths", {});
  json shapes = json::array();
  for (const char* n : {"VornShap0", "VornShap1", "VornShap2", "VornShap3", "VornShapSelf"}) {
    json s = Object(n, {});
    s["components"] = json::array({Component("Shape")});
    shapes.push_back(s);
  }
  paths["children"] = std::move(shapes);
  objects.push_back(paths);

  json traffic = Object("Traffic", {});
  json tm = Component("TrafficManager");
  tm["coinPrefab"] = json::array({"Prefabs/Gold/Gold0"});
  json starts = json::array(), ends = json::array();
  for (const MarkerDesc& m : map_.startMarkers) starts.push_back(Ref("Markers/StartMarkers/start_" + std::to_string(m.index)));
  for (const MarkerDesc& m : map_.endMarkers) ends.push_back(Ref("Markers/EndMarkers/end_" + std::to_string(m.index)));
  tm["startObjs"] = std::move(starts);
  tm["endObjs"] = std::move(ends);
  traffic["components"] = json::array({tm});
  objects.push_back(traffic);
  json markers = Object("Markers", {});
  markers["children"] = json::array({stage_->StartMarkers(), stage_->EndMarkers()});
  objects.push_back(markers);
  objects.push_back(stage_->TrafficLines());
  objects.push_back(stage_->Ramps());
  objects.push_back(stage_->Obstacles());
  objects.push_back(stage_->ParkedCars());
  if (!map_.guideMarkers.empty()) {
    objects.push_back(stage_->GuideMarkers());
  }
  objects.push_back(CameraRig());
  objects.push_back(SceneCanvas());

  json doc;
  doc["about"] = "Generated by tools/mapgen from assets/maps.json (map " + map_.name + ", seed " +
                 std::to_string(map_.seed) + "). Do not edit: run the build.";
  doc["objects"] = std::move(objects);
  const std::string scene = "Scenes/" + map_.name + ".json";
  out.Json(scene, doc, 4);
  stats_.sceneBytes = out.Size(scene);
}

}  // namespace fr::mapgen
