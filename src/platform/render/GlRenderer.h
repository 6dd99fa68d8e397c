#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace fr {

class Material;
class Mesh;
class Texture;

// Draws a RenderFrame and the frame's 2D canvas with OpenGL 3.3 core / ES 3.0. Owns the shaders,
// the streaming buffers and the off-screen target of the radial blur. Needs a current context.
class GlRenderer {
 public:
  bool Init(bool gles);
  void Shutdown();
  // Draws into the default framebuffer of size w x h (pixels).
  void Draw(const RenderFrame& frame, int w, int h, RenderStats& stats);
  // Reads the default framebuffer (RGBA, rows top first, as image files store them).
  bool ReadPixels(int w, int h, std::vector<uint8_t>& rgba);

 private:
  struct Program {
    unsigned id = 0;
    int viewProj = -1, color = -1, emission = -1, toSun = -1, sunColor = -1, ambSky = -1, ambGround = -1;
    int camPos = -1, fog = -1, fogColor = -1, unlit = -1, uvST = -1, tex = -1;
    int invViewProj = -1, skyTop = -1, skyHorizon = -1, skyBottom = -1;
    int blurCenter = -1, blurStrength = -1, proj = -1;
  };
  unsigned Compile(const char* vs, const char* fs, const char* name);
  Program Link(const char* vs, const char* fs, const char* name);
  void Bind(const Texture* tex);
  // False when the mesh has nothing to draw from: its arrays were released and this context
  // never had them (its owner rebuilds it before the next frame).
  bool Upload(Mesh& m);
  void SetMaterial(const Material& m, const RenderFrame& f);
  void DrawSky(const RenderFrame& f, RenderStats& stats);
  void DrawItems(const std::vector<DrawItem>& items, const RenderFrame& f, bool blended, RenderStats& stats);
  void DrawSprites(const std::vector<SpriteBatch>& batches, const RenderFrame& f, RenderStats& stats);
  void DrawCanvas(int w, int h, RenderStats& stats);
  void EnsureTarget(int w, int h);
  void Collect();

  std::string header_;
  Program mesh_, sky_, sprite_, ui_, blur_;
  unsigned emptyVao_ = 0;
  unsigned instanceVbo_ = 0;
  unsigned spriteVao_ = 0, spriteVbo_ = 0;
  unsigned uiVao_ = 0, uiVbo_ = 0;
  unsigned fbo_ = 0, fboColor_ = 0, fboDepth_ = 0;
  int fboW_ = 0, fboH_ = 0;
  bool ready_ = false;
};

}  // namespace fr
