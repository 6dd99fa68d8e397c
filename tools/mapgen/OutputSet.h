#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "JsonOut.h"
#include "MeshData.h"

namespace fr::mapgen {

// Everything one generator run writes, by resource path (relative to the resource root), kept in
// memory until the end so that a failed run writes nothing.
class OutputSet {
 public:
  void Json(const std::string& path, const json& doc, int indentDepth = 1);
  // A binary mesh file (positions rounded to `decimals` places) at `path` with ".json" made
  // ".frmesh"; returns the resource path it went to.
  const std::string& Mesh(const std::string& path, const MeshData& mesh, int decimals = 3);
  void Binary(const std::string& path, std::vector<uint8_t> bytes);

  const std::map<std::string, std::string>& files() const { return files_; }
  size_t Size(const std::string& path) const;
  // Writes every file under `root`; false with a reason on the first failure.
  bool WriteAll(const std::string& root, std::string& error) const;

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace fr::mapgen
