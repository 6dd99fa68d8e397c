/*
 * Collects generated files in one in-memory map keyed by resource path, then writes them out
 * together. Json stores text, while Mesh and Binary store raw bytes in the same kind of string, so
 * WriteAll treats them alike. Adding a path twice replaces the earlier content. WriteAll goes
 * through the map in path order.
 */
#include "OutputSet.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshFile.h"

namespace fr::mapgen {

void OutputSet::Json(const std::string& path, const json& doc, int indentDepth) { files_[path] = DumpJson(doc, indentDepth); }

const std::string& OutputSet::Mesh(const std::string& path, const MeshData& mesh, int decimals) {
  // The game reads meshes in the binary format; the numbers are rounded as the JSON form
  // rounds them, so a map's geometry does not depend on the form it was written in.
  std::string file = path;
  // "Meshes/Props/Coin.json" loses its last five characters before the mesh extension is added; a
  // path without that ending just gets the extension appended.
  if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0) file.resize(file.size() - 5);
  file += MeshFile::kExtension;
  auto f = [](double v, int d) { return static_cast<float>(Num(v, d).get<double>()); };
  fr::Mesh m;
  m.positions.reserve(mesh.positions.size());
  for (const Vector3& p : mesh.positions) m.positions.push_back({f(p.x, decimals), f(p.y, decimals), f(p.z, decimals)});
  for (const Color& c : mesh.colors) m.colors.push_back(Color(f(c.r, 2), f(c.g, 2), f(c.b, 2), f(c.a, 2)));
  if (!mesh.uvs.empty()) {
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
      // A uv list shorter than the positions is padded with (0, 0), so the encoded mesh has one
      // per vertex.
      const Vector2 t = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{0, 0};
      m.uvs.push_back({f(t.x, 3), f(t.y, 3)});
    }
  }
  m.indices = mesh.indices;
  const std::vector<uint8_t> bytes = MeshFile::Encode(m);
  files_[file] = std::string(bytes.begin(), bytes.end());
  // Returns the map's own key, not the local string, so the reference outlives the call.
  return files_.find(file)->first;
}

void OutputSet::Binary(const std::string& path, std::vector<uint8_t> bytes) {
  files_[path] = std::string(bytes.begin(), bytes.end());
}

size_t OutputSet::Size(const std::string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? 0 : it->second.size();
}

bool OutputSet::WriteAll(const std::string& root, std::string& error) const {
  for (const auto& [path, text] : files_) {
    if (!WriteText(root + "/" + path, text, error)) return false;
  }
  return true;
}

}  // namespace fr::mapgen
