/*
 * Turns a Mesh into a flat byte buffer and back. Encode writes the header with two blank fields,
 * appends the arrays, then fills in the payload size and checksum; Decode checks all of these
 * before it builds anything. Both walk the arrays in the same order (positions, normals, colours,
 * uvs, indices), and since the file holds no offsets, a change to one side needs the same change
 * in the other.
 */
#include "platform/render/MeshFile.h"

#include <cstring>

#include "platform/render/Mesh.h"

namespace fr {

namespace {
constexpr uint8_t kMagic[8] = {'F', 'R', 'M', 'E', 'S', 'H', '\r', '\n'};
constexpr size_t kHeader = 32;
// These bits are stored in the file, so changing their values changes the format.
enum Flags : uint32_t { kNormals = 1, kColors = 2, kUvs = 4 };

// FNV-1a over the payload: cheap, and enough to catch a damaged or truncated copy.
uint32_t Checksum(const uint8_t* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  // Shifting puts the low byte first whatever the host's byte order: 0x01020304 is stored as 04 03
  // 02 01.
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
void PutFloat(std::vector<uint8_t>& out, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  Put32(out, v);
}
uint32_t Get32(const uint8_t* p) {
  // The casts come before the shifts because a plain p[3] << 24 would be done in signed int, where
  // a byte of 128 or more reaches the sign bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
float GetFloat(const uint8_t* p) {
  const uint32_t v = Get32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}
}  // namespace

bool MeshFile::IsBinaryPath(const std::string& path) {
  const size_t n = std::strlen(kExtension);
  // The strict > refuses a bare ".frmesh" with no name before it. The match is case-sensitive.
  return path.size() > n && path.compare(path.size() - n, n, kExtension) == 0;
}

std::vector<uint8_t> MeshFile::Encode(const Mesh& m) {
  const size_t nv = m.positions.size();
  uint32_t flags = 0;
  // An optional array is written only when it has exactly one entry per vertex; otherwise its flag
  // stays clear and Decode leaves the array for Finish to fill.
  if (m.normals.size() == nv && nv > 0) flags |= kNormals;
  if (m.colors.size() == nv && nv > 0) flags |= kColors;
  if (m.uvs.size() == nv && nv > 0) flags |= kUvs;
  std::vector<uint8_t> out(kMagic, kMagic + 8);
  Put32(out, kVersion);
  Put32(out, flags);
  Put32(out, static_cast<uint32_t>(nv));
  Put32(out, static_cast<uint32_t>(m.indices.size()));
  const size_t sizeAt = out.size();
  Put32(out, 0);  // payload size, filled below
  Put32(out, 0);  // checksum, filled below
  auto vec3 = [&out](const std::vector<Vector3>& v) {
    for (const Vector3& p : v) {
      PutFloat(out, p.x);
      PutFloat(out, p.y);
      PutFloat(out, p.z);
    }
  };
  vec3(m.positions);
  if (flags & kNormals) vec3(m.normals);
  if (flags & kColors)
    for (const Color& c : m.colors) {
      PutFloat(out, c.r);
      PutFloat(out, c.g);
      PutFloat(out, c.b);
      PutFloat(out, c.a);
    }
  if (flags & kUvs)
    for (const Vector2& uv : m.uvs) {
      PutFloat(out, uv.x);
      PutFloat(out, uv.y);
    }
  for (uint32_t i : m.indices) Put32(out, i);
  const size_t payload = out.size() - kHeader;
  const uint32_t sum = Checksum(out.data() + kHeader, payload);
  for (int k = 0; k < 4; ++k) {
    out[sizeAt + k] = static_cast<uint8_t>(static_cast<uint32_t>(payload) >> (8 * k));
    out[sizeAt + 4 + k] = static_cast<uint8_t>(sum >> (8 * k));
  }
  return out;
}

std::shared_ptr<Mesh> MeshFile::Decode(std::span<const uint8_t> b, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<Mesh> {
    Fail(error, why);
    return nullptr;
  };
  if (b.size() < kHeader) return fail("not a binary mesh: " + std::to_string(b.size()) + " bytes, shorter than the header");
  if (std::memcmp(b.data(), kMagic, 8) != 0) return fail("not a binary mesh: the file does not start with FRMESH");
  const uint32_t version = Get32(&b[8]);
  if (version != kVersion)
    return fail("binary mesh version " + std::to_string(version) + ", this build reads version " + std::to_string(kVersion));
  const uint32_t flags = Get32(&b[12]);
  if (flags & ~static_cast<uint32_t>(kNormals | kColors | kUvs)) return fail("binary mesh with unknown arrays (flags " + std::to_string(flags) + ")");
  const uint64_t nv = Get32(&b[16]), ni = Get32(&b[20]);
  const uint64_t payload = Get32(&b[24]);
  const uint32_t sum = Get32(&b[28]);
  // Counted in 4-byte values. Four vertices with all three optional arrays take 12 values each, so
  // with 6 indices want is 4 * (4 * 12 + 6) = 216 bytes. The 64-bit counts keep this from wrapping
  // for any 32-bit header values.
  const uint64_t perVertex = 3 + (flags & kNormals ? 3 : 0) + (flags & kColors ? 4 : 0) + (flags & kUvs ? 2 : 0);
  const uint64_t want = 4 * (nv * perVertex + ni);
  if (payload != want)
    return fail("binary mesh header does not add up: " + std::to_string(nv) + " vertices and " + std::to_string(ni) +
                " indices need " + std::to_string(want) + " bytes, the header says " + std::to_string(payload));
  // Must come before the checksum and the array reads, which trust payload as a length. It also
  // ties the resize calls below to the bytes really supplied.
  if (b.size() - kHeader != payload)
    return fail("binary mesh is " + std::string(b.size() - kHeader < payload ? "cut short" : "followed by junk") + ": " +
                std::to_string(b.size() - kHeader) + " bytes after the header, " + std::to_string(payload) + " expected");
  if (ni % 3 != 0) return fail("binary mesh index count " + std::to_string(ni) + " is not a multiple of 3");
  if (Checksum(b.data() + kHeader, payload) != sum) return fail("binary mesh is damaged: its checksum does not match");

  auto m = std::make_shared<Mesh>();
  const uint8_t* p = b.data() + kHeader;
  // p is shared by all the readers below and each moves it past what it took, so the order of
  // these blocks is the file layout.
  auto vec3 = [&](std::vector<Vector3>& v) {
    v.resize(nv);
    for (auto& x : v) {
      x = {GetFloat(p), GetFloat(p + 4), GetFloat(p + 8)};
      p += 12;
    }
  };
  vec3(m->positions);
  if (flags & kNormals) vec3(m->normals);
  if (flags & kColors) {
    m->colors.resize(nv);
    for (auto& c : m->colors) {
      c = Color(GetFloat(p), GetFloat(p + 4), GetFloat(p + 8), GetFloat(p + 12));
      p += 16;
    }
  }
  if (flags & kUvs) {
    m->uvs.resize(nv);
    for (auto& uv : m->uvs) {
      uv = {GetFloat(p), GetFloat(p + 4)};
      p += 8;
    }
  }
  m->indices.resize(ni);
  for (auto& i : m->indices) {
    i = Get32(p);
    p += 4;
  }
  // Index values are not compared with nv above; that is left to Finish, which drops triangles out
  // of range.
  m->Finish();
  return m;
}

}  // namespace fr
