/*
 * Checks the binary mesh format by encoding a small mesh, decoding it again and damaging the bytes
 * in known ways. The decoder must give back equal arrays, or else null and a reason that fits the
 * damage. The last test writes files to a temporary directory and loads them through Mesh::Load,
 * which adds resource lookup, caching and logging.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFile.h"
#include "platform/scene/Resources.h"
#include "support/TempDir.h"

using namespace fr;

namespace {
// Two triangles with colours and texture coordinates, no normals (the loader computes them).
void Fill(Mesh& m) {
  // Every value is a fraction that a float holds exactly, and the alphas differ, so a lost or
  // reordered channel shows up. The fourth vertex lies off the plane of the first three.
  m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0.25f}};
  m.colors = {Color(1, 0, 0, 1), Color(0, 1, 0, 0.5f), Color(0, 0, 1, 1), Color(0.25f, 0.5f, 0.75f, 1)};
  m.uvs = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  m.indices = {0, 1, 2, 2, 1, 3};
}
// The intact starting point; each caller gets its own copy to spoil.
std::vector<uint8_t> Bytes() {
  Mesh m;
  Fill(m);
  return MeshFile::Encode(m);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  // Writes the lowest byte first, the byte order of the file. The buffer must already reach at
  // least four bytes past the offset.
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}
}  // namespace

TEST(MeshFile, RoundTripKeepsEveryArrayBitForBit) {
  Mesh in;
  Fill(in);
  const auto bytes = MeshFile::Encode(in);
  // A 32-byte header, then four bytes per number: 4 vertices * (3 position + 4 colour + 2 uv) + 6
  // indices = 42 numbers, 200 bytes in all. Normals take no space in the file.
  EXPECT_EQ(bytes.size(), 32u + 4 * (4 * (3 + 4 + 2) + 6));
  std::string err;
  auto out = MeshFile::Decode(bytes, &err);
  ASSERT_TRUE(out) << err;
  EXPECT_EQ(out->positions, in.positions);
  EXPECT_EQ(out->colors, in.colors);
  EXPECT_EQ(out->uvs, in.uvs);
  EXPECT_EQ(out->indices, in.indices);
  EXPECT_EQ(out->normals.size(), in.positions.size()) << "normals are computed on load";

  Mesh bare;  // positions and triangles only
  bare.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  bare.indices = {0, 1, 2};
  auto b = MeshFile::Decode(MeshFile::Encode(bare), &err);
  ASSERT_TRUE(b) << err;
  EXPECT_EQ(b->positions, bare.positions);
  EXPECT_EQ(b->colors.size(), 3u) << "white where the file has no colours";
}

// Every kind of damage is refused with its own reason, whatever the bytes say about sizes.
TEST(MeshFile, DamagedFilesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
    const char* phrase;
  };
  // The offsets patched here are header fields: 8 is the version, 12 the set of arrays present, 16
  // the vertex count, 20 the index count and 24 the payload size. Each entry spoils one thing and
  // names a phrase that its error must contain.
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "shorter than the header"},
      {"header cut", [](auto& b) { b.resize(20); }, "shorter than the header"},
      {"other file", [](auto& b) { std::memcpy(b.data(), "{\"posit", 7); }, "does not start with FRMESH"},
      {"newer version", [](auto& b) { Put32(b, 8, 2); }, "version 2, this build reads version 1"},
      {"unknown arrays", [](auto& b) { Put32(b, 12, 0x10 | 2 | 4); }, "unknown arrays"},
      {"vertex count too big", [](auto& b) { Put32(b, 16, 0xFFFFFFFFu); }, "does not add up"},
      {"payload cut", [](auto& b) { b.resize(b.size() - 4); }, "cut short"},
      {"junk after", [](auto& b) { b.push_back(0); }, "followed by junk"},
      {"one byte flipped", [](auto& b) { b[40] ^= 0x20; }, "checksum does not match"},
      {"half a triangle",
       [](auto& b) {
         // One index fewer, sizes kept consistent: the count itself is wrong.
         Put32(b, 20, 5);
         // Must be worked out before the resize below: 200 - 32 - 4 = 164, the payload size once
         // the last index is gone. The checksum is not updated, yet the reason expected is the
         // count.
         Put32(b, 24, static_cast<uint32_t>(b.size() - 32 - 4));
         b.resize(b.size() - 4);
       },
       "not a multiple of 3"},
  };
  for (const Case& c : cases) {
    // Fresh bytes for each case, so that damage does not add up.
    auto b = Bytes();
    c.spoil(b);
    std::string err;
    EXPECT_FALSE(MeshFile::Decode(b, &err)) << c.name;
    EXPECT_NE(err.find(c.phrase), std::string::npos) << c.name << ": " << err;
  }
}

TEST(MeshFile, LoadReadsBinaryMeshesAndNamesTheDamagedOne) {
  test::TempDir dir;
  const auto good = Bytes();
  auto bad = good;
  // Flips one bit in the last index. Length and header stay right, so only the checksum can tell.
  bad[bad.size() - 1] ^= 1;
  dir.Write("Meshes/good.frmesh", std::string(good.begin(), good.end()));
  dir.Write("Meshes/bad.frmesh", std::string(bad.begin(), bad.end()));
  Resources::SetRoots({dir.path()});
  LogCapture log;
  auto m = Mesh::Load("Meshes/good.frmesh");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->triangleCount(), 2u);
  // The same pointer again shows that the file was not decoded twice.
  EXPECT_EQ(Mesh::Load("Meshes/good.frmesh"), m) << "cached like any mesh";
  EXPECT_EQ(Mesh::Load("Meshes/bad.frmesh"), nullptr);
  EXPECT_TRUE(log.Contains("bad mesh Meshes/bad.frmesh: binary mesh is damaged"));
  // The cache and the resource roots are shared by the whole program. Clearing them keeps later
  // tests from seeing this mesh or searching the temporary directory.
  Mesh::ClearCache();
  Resources::SetRoots({});
}
