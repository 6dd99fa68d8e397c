#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Matrix4x4.h"

namespace fr {

class Mesh;
class Texture;

// One mesh drawn with one material for `instanceCount` world matrices taken from
// RenderFrame::instances starting at `firstInstance`.
struct DrawItem {
  Mesh* mesh = nullptr;
  const Material* material = nullptr;
  uint32_t firstInstance = 0;
  uint32_t instanceCount = 0;
  float depth = 0;  // camera distance, for sorting blended items
};

struct SpriteVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
};

// Quads (six vertices each) from RenderFrame::spriteVertices, one texture and blend.
struct SpriteBatch {
  const Texture* texture = nullptr;
  BlendMode blend = BlendMode::Transparent;
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  float depth = 0;
};

// Everything a backend needs to draw the 3D part of a frame, gathered from the scene on the CPU.
struct RenderFrame {
  bool hasCamera = false;
  Matrix4x4 view, projection, viewProjection;
  Vector3 cameraPosition;
  Vector3 cameraRight, cameraUp;
  bool drawSky = true;
  Color clearColor;
  Color skyTop, skyHorizon, skyBottom;
  Vector3 toSun{0, 1, 0};  // unit direction towards the sun
  Color sunColor;
  Color ambientSky, ambientGround;
  bool fog = false;
  Color fogColor;
  float fogStart = 0, fogEnd = 1;

  std::vector<DrawItem> opaque;       // sorted by material, then mesh
  std::vector<DrawItem> transparent;  // back to front
  std::vector<Matrix4x4> instances;
  std::vector<SpriteVertex> spriteVertices;
  std::vector<SpriteBatch> shadows;    // drawn after opaque geometry
  std::vector<SpriteBatch> particles;  // back to front, after transparent geometry

  // Radial blur of the finished 3D image: 0 = off.
  float blurStrength = 0;
  Vector2 blurCenter{0.5f, 0.5f};

  void Clear();
};

// Counters of one rendered frame (the benchmark and the debug overlay read them).
struct RenderStats {
  int drawCalls = 0;
  long long triangles = 0;
  int visibleRenderers = 0;
  int culledRenderers = 0;
  int staticBatches = 0;
  int particles = 0;
  int uiBatches = 0;
  double cpuMilliseconds = 0;  // time spent in Renderer::Render on the CPU
};

}  // namespace fr
