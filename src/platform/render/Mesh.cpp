/*
 * Builds triangle meshes in CPU arrays from JSON, binary files or generated shapes. FromJson and
 * the shape builders fill the arrays and then call Finish, which makes them consistent, computes
 * the bounds and raises the revision; code that edits the arrays directly has to call it too. Load
 * picks the source from the path and shares live meshes through a cache. ReleaseArrays can later
 * drop the CPU copy, and the destructor queues GL handles in GpuGarbage rather than deleting them.
 */
#include "platform/render/Mesh.h"

#include <cmath>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/render/GpuGarbage.h"
#include "platform/render/MeshFile.h"
#include "platform/render/RenderResources.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Resources.h"

namespace fr {

namespace {
// Weak pointers: the cache shares a mesh while someone uses it but does not keep it alive.
std::unordered_map<std::string, std::weak_ptr<Mesh>>& Cache() {
  static std::unordered_map<std::string, std::weak_ptr<Mesh>> c;
  return c;
}

// A missing key succeeds with an empty result, which lets the caller treat the attribute as
// optional. With stride 3, an array of 7 numbers fails because 7 % 3 is 1.
bool ReadFlat(const json& j, const char* key, size_t stride, std::vector<float>& out, std::string* err) {
  out.clear();
  if (!j.contains(key)) return true;
  const json& a = j[key];
  if (!a.is_array() || a.size() % stride != 0) {
    if (err) *err = std::string("\"") + key + "\" must be a flat array of " + std::to_string(stride) + "-tuples";
    return false;
  }
  out.reserve(a.size());
  for (const auto& v : a) {
    if (!v.is_number()) {
      if (err) *err = std::string("\"") + key + "\" holds a non-number";
      return false;
    }
    out.push_back(v.get<float>());
  }
  return true;
}

// Adds one quad (four corners in clockwise order seen from the front) to a mesh.
void AddQuad(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& n,
             const Color& col) {
  // Taken before the vertices are added: a second quad starts at 4 and gets the indices 4,5,6 and
  // 4,6,7.
  const auto base = static_cast<uint32_t>(m.positions.size());
  const Vector3 corners[4] = {a, b, c, d};
  // Corner a is the bottom left of the texture, and the order runs up, right and down to match the
  // corners.
  const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back(corners[i]);
    m.normals.push_back(n);
    m.colors.push_back(col);
    m.uvs.push_back(uv[i]);
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}
}  // namespace

Mesh::~Mesh() {
  // Handles from an older context are void, and their numbers may now belong to objects of the new
  // one, so they must not be queued.
  if (gpuGeneration != GpuGarbage::generation()) return;
  if (gpuVao) GpuGarbage::vertexArrays().push_back(gpuVao);
  if (gpuVbo) GpuGarbage::buffers().push_back(gpuVbo);
  if (gpuIbo) GpuGarbage::buffers().push_back(gpuIbo);
}

void Mesh::ReleaseArrays() {
  // A second call would overwrite the saved counts with zeros.
  if (released_) return;
  // The counts must be saved before the swaps empty the arrays; a box keeps 24 vertices and 36
  // indices on record.
  releasedVertices_ = positions.size();
  releasedIndices_ = indices.size();
  released_ = true;
  // Swaps, not clear(): clear() keeps the capacity.
  std::vector<Vector3>().swap(positions);
  std::vector<Vector3>().swap(normals);
  std::vector<Color>().swap(colors);
  std::vector<Vector2>().swap(uvs);
  std::vector<uint32_t>().swap(indices);
}

void Mesh::Finish() {
  // The arrays count as present again, so after a release they must be refilled before this call.
  released_ = false;
  const size_t n = positions.size();
  // A triangle that points past the vertices would read garbage on the GPU: drop it.
  std::vector<uint32_t> kept;
  kept.reserve(indices.size());
  size_t dropped = 0;
  // With 4 vertices, the indices 0,1,2, 0,2,4, 3 keep only the first triangle: 4 is out of range,
  // and the lone 3 never forms a triangle.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] < n && indices[i + 1] < n && indices[i + 2] < n) {
      kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
    } else {
      ++dropped;
    }
  }
  if (dropped || indices.size() % 3) {
    Log::Warning("mesh " + name + ": dropped " + std::to_string(dropped) + " triangles with bad indices");
  }
  indices = std::move(kept);
  // Runs after the filtering so that only kept triangles shape the normals. An attribute whose
  // length differs from the vertex count is replaced whole, never padded.
  if (normals.size() != n) RecalculateNormals();
  if (colors.size() != n) colors.assign(n, Color::white());
  if (uvs.size() != n) uvs.assign(n, Vector2::zero());
  if (n == 0) {
    bounds_ = Aabb();
  } else {
    Vector3 mn = positions[0], mx = positions[0];
    for (const auto& p : positions) {
      mn = Vector3::Min(mn, p);
      mx = Vector3::Max(mx, p);
    }
    bounds_ = Aabb::FromMinMax(mn, mx);
  }
  // Raised on each call, even when the data is the same as before.
  ++revision_;
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vector3::zero());
  // Each triangle adds its unnormalized cross product, whose length is twice the area, so large
  // faces weigh more in a shared vertex. The range check lets this run on indices that Finish has
  // not filtered.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points outwards.
    const Vector3 fn = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += fn;
    normals[b] += fn;
    normals[c] += fn;
  }
  for (auto& v : normals) {
    v = v.normalized();
    // A vertex in no triangle, or one whose face normals cancel out, still needs a unit normal.
    if (v.sqrMagnitude() == 0) v = Vector3::up();
  }
}

void Mesh::Append(const Mesh& o, const Matrix4x4& m, const Color& tint) {
  // Existing arrays must already match the vertex count, or the new attributes land on the wrong
  // vertices. Bounds and revision stay as they were until the caller runs Finish, so many meshes
  // can be appended first.
  const auto base = static_cast<uint32_t>(positions.size());
  // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns the
  // direction (1,1,0) into (0.5,1,0), not (2,1,0).
  const Matrix4x4 nm = m.Inverse().Transposed();
  for (size_t i = 0; i < o.positions.size(); ++i) {
    positions.push_back(m.MultiplyPoint3x4(o.positions[i]));
    normals.push_back(i < o.normals.size() ? nm.MultiplyVector(o.normals[i]).normalized() : Vector3::up());
    Color c = i < o.colors.size() ? o.colors[i] : Color::white();
    colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    uvs.push_back(i < o.uvs.size() ? o.uvs[i] : Vector2::zero());
  }
  // Shifts the indices past the vertices that were here before: with 24 of them, index 3 becomes
  // 27.
  for (uint32_t idx : o.indices) indices.push_back(base + idx);
}

std::shared_ptr<Mesh> Mesh::FromJson(const json& j, std::string* error) {
  std::string err;
  if (!j.is_object()) {
    if (error) *error = "a mesh must be a JSON object";
    return nullptr;
  }
  std::vector<float> pos, nor, col, uv;
  if (!ReadFlat(j, "positions", 3, pos, &err) || !ReadFlat(j, "normals", 3, nor, &err) ||
      !ReadFlat(j, "uvs", 2, uv, &err)) {
    if (error) *error = err;
    return nullptr;
  }
  size_t colStride = 4;
  // As many colour numbers as position numbers means RGB. Four vertices have 12 position numbers,
  // so 12 colour numbers are read as RGB and 16 as RGBA.
  if (j.contains("colors") && j["colors"].is_array() && !pos.empty() && j["colors"].size() == pos.size()) colStride = 3;
  if (!ReadFlat(j, "colors", colStride, col, &err)) {
    if (error) *error = err;
    return nullptr;
  }
  auto m = std::make_shared<Mesh>();
  if (j.contains("name") && j["name"].is_string()) m->name = j["name"].get<std::string>();
  const size_t n = pos.size() / 3;
  for (size_t i = 0; i < n; ++i) m->positions.push_back({pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]});
  // Normals, colours or UVs whose count does not fit the vertices are left out here, and Finish
  // fills them in.
  if (nor.size() == pos.size()) {
    for (size_t i = 0; i < n; ++i) m->normals.push_back({nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]});
  }
  if (col.size() / colStride == n) {
    for (size_t i = 0; i < n; ++i) {
      const float* c = &col[i * colStride];
      m->colors.push_back({c[0], c[1], c[2], colStride == 4 ? c[3] : 1.0f});
    }
  }
  if (uv.size() / 2 == n) {
    for (size_t i = 0; i < n; ++i) m->uvs.push_back({uv[i * 2], uv[i * 2 + 1]});
  }
  if (j.contains("indices")) {
    if (!j["indices"].is_array()) {
      if (error) *error = "\"indices\" must be an array";
      return nullptr;
    }
    for (const auto& v : j["indices"]) {
      if (!v.is_number_integer() || v.get<long long>() < 0) {
        if (error) *error = "\"indices\" holds a bad index";
        return nullptr;
      }
      m->indices.push_back(v.get<uint32_t>());
    }
  } else {
    // Without indices, each three successive vertices form one triangle.
    for (uint32_t i = 0; i < n; ++i) m->indices.push_back(i);
  }
  m->Finish();
  return m;
}

std::shared_ptr<Mesh> Mesh::Load(const std::string& path) {
  if (path.empty()) return nullptr;
  auto& c = Cache();
  if (auto it = c.find(path); it != c.end()) {
    // An expired entry falls through to a fresh load, which replaces it below.
    if (auto m = it->second.lock()) return m;
  }
  std::shared_ptr<Mesh> m;
  if (path.rfind("primitive:", 0) == 0) {
    // Skips the 10 characters of "primitive:".
    const std::string kind = path.substr(10);
    if (kind == "box" || kind == "cube") m = Box();
    else if (kind == "plane") m = Plane();
    else if (kind == "quad") m = Quad();
    else if (kind == "sphere") m = Sphere();
    else if (kind == "cylinder") m = Cylinder();
    else {
      Log::Error("unknown mesh primitive " + kind);
      return nullptr;
    }
  } else if (MeshFile::IsBinaryPath(path)) {
    const std::string full = RenderResources::Resolve(path);
    std::string bytes, err;
    if (!Resources::ReadFile(full, bytes, &err)) {
      Log::Error(err);
      return nullptr;
    }
    m = MeshFile::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &err);
    if (!m) {
      Log::Error("bad mesh " + path + ": " + err);
      return nullptr;
    }
  } else {
    auto j = RenderResources::ReadJson(path);
    if (!j) return nullptr;
    std::string err;
    m = FromJson(*j, &err);
    if (!m) {
      Log::Error("bad mesh " + path + ": " + err);
      return nullptr;
    }
  }
  // Replaces any name from the file or the shape builder, so that writing the mesh as a field
  // gives a path that loads again. Failures returned earlier, so they are not cached and the next
  // call tries again.
  m->name = path;
  c[path] = m;
  return m;
}

void Mesh::ClearCache() { Cache().clear(); }

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size, const Color& col) {
  auto m = std::make_shared<Mesh>();
  m->name = "box";
  // Half extents, as the box is centred on the origin. Faces do not share corners, because each
  // needs its own normal: 6 x 4 = 24 vertices.
  const Vector3 h = size * 0.5f;
  // Each face: corners clockwise seen from outside.
  AddQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, Vector3::back(), col);
  AddQuad(*m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, Vector3::forward(), col);
  AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, Vector3::left(), col);
  AddQuad(*m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, Vector3::right(), col);
  AddQuad(*m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, Vector3::up(), col);
  AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, Vector3::down(), col);
  m->Finish();
  return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int cells) {
  auto m = std::make_shared<Mesh>();
  m->name = "plane";
  // At least one cell, which also keeps the divisions below from dividing by zero.
  cells = std::max(1, cells);
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      const float u = static_cast<float>(x) / cells, v = static_cast<float>(z) / cells;
      m->positions.push_back({(u - 0.5f) * width, 0, (v - 0.5f) * depth});
      m->normals.push_back(Vector3::up());
      m->uvs.push_back({u, v});
    }
  }
  const auto row = static_cast<uint32_t>(cells + 1);
  for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z) {
    for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
      // Clockwise from above. With 2 cells a row has 3 vertices, so the first cell has a=0, b=3,
      // c=4, d=1 and gives the triangles 0,3,4 and 0,4,1.
      const uint32_t a = z * row + x, b = a + row, c = b + 1, d = a + 1;
      m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
    }
  }
  m->Finish();
  return m;
}

std::shared_ptr<Mesh> Mesh::Quad(float w, float h) {
  auto m = std::make_shared<Mesh>();
  m->name = "quad";
  // Faces -z, so a camera looking along its +z from in front sees it.
  AddQuad(*m, {-w / 2, -h / 2, 0}, {-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {w / 2, -h / 2, 0}, Vector3::back(),
          Color::white());
  m->Finish();
  return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float r, int seg, int rings) {
  auto m = std::make_shared<Mesh>();
  m->name = "sphere";
  // The fewest segments and rings that still enclose a volume.
  seg = std::max(3, seg);
  rings = std::max(2, rings);
  for (int i = 0; i <= rings; ++i) {
    const float v = static_cast<float>(i) / rings;
    const float phi = v * Mathf::PI;  // 0 at the bottom pole
    // Runs to seg inclusive: the last column repeats the first position with u = 1 instead of 0,
    // so the texture does not run backwards across the seam.
    for (int k = 0; k <= seg; ++k) {
      const float u = static_cast<float>(k) / seg;
      const float th = u * 2 * Mathf::PI;
      const Vector3 n{std::sin(phi) * std::sin(th), -std::cos(phi), std::sin(phi) * std::cos(th)};
      m->positions.push_back(n * r);
      m->normals.push_back(n);
      m->uvs.push_back({u, v});
    }
  }
  const auto row = static_cast<uint32_t>(seg + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(rings); ++i) {
    for (uint32_t k = 0; k < static_cast<uint32_t>(seg); ++k) {
      const uint32_t a = i * row + k, b = a + row, c = b + 1, d = a + 1;
      // The order differs from Plane because b lies above a here, and a,c,b is what faces
      // outwards. In the first and last ring one of the two triangles shrinks to almost nothing at
      // the pole.
      m->indices.insert(m->indices.end(), {a, c, b, a, d, c});
    }
  }
  m->Finish();
  return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float r, float h, int seg) {
  auto m = std::make_shared<Mesh>();
  m->name = "cylinder";
  seg = std::max(3, seg);
  const Color w = Color::white();
  for (int k = 0; k < seg; ++k) {
    // Each segment adds its own side quad and one triangle for each cap, 10 vertices in all, with
    // none shared between neighbours.
    const float a0 = 2 * Mathf::PI * k / seg, a1 = 2 * Mathf::PI * (k + 1) / seg;
    const Vector3 p0{std::sin(a0) * r, 0, std::cos(a0) * r}, p1{std::sin(a1) * r, 0, std::cos(a1) * r};
    const Vector3 lo{0, -h / 2, 0}, hi{0, h / 2, 0};
    // Flat-shaded sides: a low-poly look.
    AddQuad(*m, p1 + lo, p1 + hi, p0 + hi, p0 + lo, ((p0 + p1) * 0.5f).normalized(), w);
    // Read after AddQuad, which has already added four vertices.
    const auto base = static_cast<uint32_t>(m->positions.size());
    for (const Vector3& p : {hi, p0 + hi, p1 + hi, lo, p1 + lo, p0 + lo}) {
      m->positions.push_back(p);
      m->normals.push_back(p.y > 0 ? Vector3::up() : Vector3::down());
      m->colors.push_back(w);
      // Maps -r..r to 0..1 across the cap, so the centre gets (0.5, 0.5).
      m->uvs.push_back({p.x / (2 * r) + 0.5f, p.z / (2 * r) + 0.5f});
    }
    for (uint32_t i = 0; i < 6; ++i) m->indices.push_back(base + i);
  }
  m->Finish();
  return m;
}

json FieldCodec<std::shared_ptr<Mesh>>::Write(const std::shared_ptr<Mesh>& m, RefContext*) {
  return m ? json(m->name) : json();
}

bool FieldCodec<std::shared_ptr<Mesh>>::Read(std::shared_ptr<Mesh>& out, const json& j, RefContext*, GameObject*) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (j.is_string()) {
    // A path that fails to load leaves out null but still returns true, while a bad inline mesh
    // returns false.
    out = Mesh::Load(j.get<std::string>());
    return true;
  }
  std::string err;
  // Inline meshes are not cached: two identical objects give two meshes.
  out = Mesh::FromJson(j, &err);
  if (!out) Log::Error("bad inline mesh: " + err);
  return out != nullptr;
}

}  // namespace fr
