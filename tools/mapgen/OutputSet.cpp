#include "OutputSet.h"

namespace fr::mapgen {

void OutputSet::Json(const std::string& path, const json& doc, int indentDepth) { files_[path] = DumpJson(doc, indentDepth); }

const std::string& OutputSet::Mesh(const std::string& path, const MeshData& mesh, int decimals) {
  files_[path] = DumpJson(mesh.ToJson(decimals), 1);
  return files_.find(path)->first;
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
