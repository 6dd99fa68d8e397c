/*
 * Reads a ground mesh, binary or JSON, and answers how high its top surface is at a point. Load
 * sorts the triangles into square cells by their bounding boxes, and HighestAt then tests the
 * triangles of a single cell. Load must succeed before HighestAt is used, since the lookup trusts
 * the indices checked there.
 */
#include "GroundCoverage.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/render/Mesh.h"
#include "platform/render/MeshFile.h"

namespace fr::mapgen {

// Load into a fresh object: the JSON branch appends to the vertices and indices.
bool GroundCoverage::Load(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (MeshFile::IsBinaryPath(file)) {
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    const auto mesh = MeshFile::Decode(bytes, &why);
    if (!mesh) {
      error = file + ": " + why;
      return false;
    }
    vertices_ = mesh->positions;
    indices_.assign(mesh->indices.begin(), mesh->indices.end());
  } else {
    // Parsing without exceptions turns broken text, or a file that did not open, into a discarded
    // value, which the next line reports.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("positions") || !j.contains("indices")) {
      error = file + " is not a mesh file";
      return false;
    }
    const auto& pos = j["positions"];
    for (size_t k = 0; k + 2 < pos.size(); k += 3) vertices_.push_back({pos[k].get<float>(), pos[k + 1].get<float>(), pos[k + 2].get<float>()});
    for (const auto& i : j["indices"]) indices_.push_back(i.get<int32_t>());
  }
  if (vertices_.empty() || indices_.size() % 3 != 0) {
    error = file + ": no triangles";
    return false;
  }
  float x1 = -1e9f, z1 = -1e9f;
  x0_ = z0_ = 1e9f;
  for (const Vector3& v : vertices_) {
    x0_ = std::min(x0_, v.x), z0_ = std::min(z0_, v.z), x1 = std::max(x1, v.x), z1 = std::max(z1, v.z);
  }
  // The extra cell holds points on the far border: an extent of 16 with 8-unit cells gives 3
  // cells, and x = 16 falls in the last.
  w_ = static_cast<int>((x1 - x0_) / cell_) + 1;
  h_ = static_cast<int>((z1 - z0_) / cell_) + 1;
  grid_.assign(static_cast<size_t>(w_ * h_), {});
  for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
    float mx = 1e9f, mz = 1e9f, Mx = -1e9f, Mz = -1e9f;
    for (size_t k = 0; k < 3; ++k) {
      const int32_t i = indices_[t + k];
      if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) {
        error = file + ": triangle " + std::to_string(t / 3) + " has a bad index";
        return false;
      }
      const Vector3& v = vertices_[static_cast<size_t>(i)];
      mx = std::min(mx, v.x), mz = std::min(mz, v.z), Mx = std::max(Mx, v.x), Mz = std::max(Mz, v.z);
    }
    for (int cz = static_cast<int>((mz - z0_) / cell_); cz <= static_cast<int>((Mz - z0_) / cell_); ++cz)
      for (int cx = static_cast<int>((mx - x0_) / cell_); cx <= static_cast<int>((Mx - x0_) / cell_); ++cx)
        grid_[static_cast<size_t>(cz * w_ + cx)].push_back(static_cast<int32_t>(t));
  }
  return true;
}

bool GroundCoverage::HighestAt(float x, float z, float& height) const {
  // Floor matters just outside the border: -0.5 becomes -1 and is refused, where a plain cast
  // would give 0.
  const int cx = static_cast<int>(std::floor((x - x0_) / cell_)), cz = static_cast<int>(std::floor((z - z0_) / cell_));
  if (cx < 0 || cz < 0 || cx >= w_ || cz >= h_) return false;
  bool found = false;
  for (int32_t t : grid_[static_cast<size_t>(cz * w_ + cx)]) {
    const Vector3& a = vertices_[static_cast<size_t>(indices_[static_cast<size_t>(t)])];
    const Vector3& b = vertices_[static_cast<size_t>(indices_[static_cast<size_t>(t) + 1])];
    const Vector3& c = vertices_[static_cast<size_t>(indices_[static_cast<size_t>(t) + 2])];
    const float d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
    if (std::fabs(d) < 1e-9f) continue;  // a wall: nothing to stand on
    // u and v are the weights of b and c. With a (0,0), b (8,0), c (0,8) and the point (2,4), d is
    // 64, u 0.25 and v 0.5; their sum is below 1, so the point is inside.
    const float u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / d;
    const float v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / d;
    // The small tolerance lets a point on a shared edge count for both triangles instead of
    // slipping between them.
    const float eps = 1e-4f;
    if (u < -eps || v < -eps || u + v > 1.0f + eps) continue;
    const float y = a.y + u * (b.y - a.y) + v * (c.y - a.y);
    // `height` is left untouched when nothing is found, so callers must look at the result first.
    if (!found || y > height) height = y;
    found = true;
  }
  return found;
}

}  // namespace fr::mapgen
