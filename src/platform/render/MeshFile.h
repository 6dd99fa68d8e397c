#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fr {

class Mesh;

// The binary mesh file (".frmesh"), written by the map generator and read at scene load in a
// fraction of the time a JSON mesh takes. docs/mesh-format.md describes the layout: a 32-byte
// header (magic, version, which arrays are present, counts, payload size and checksum), then
// the arrays as little-endian 32-bit values. A file that is cut, padded, of another version or
// whose checksum does not match is refused with a reason; nothing is read past its end.
class MeshFile {
 public:
  static constexpr uint32_t kVersion = 1;
  static constexpr const char* kExtension = ".frmesh";

  static std::vector<uint8_t> Encode(const Mesh& mesh);
  // The mesh, finished (normals filled, bad triangles dropped), or nothing with `error` set.
  static std::shared_ptr<Mesh> Decode(std::span<const uint8_t> bytes, std::string* error = nullptr);
  // Whether a resource path names a binary mesh (by its extension).
  static bool IsBinaryPath(const std::string& path);
};

}  // namespace fr
