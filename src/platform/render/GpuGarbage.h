#pragma once
#include <vector>

namespace fr {

// GPU objects whose CPU owner died; the GL renderer deletes them at the start of its next frame
// (owners may die when no context is current, or after the renderer has gone).
struct GpuGarbage {
  static std::vector<unsigned>& textures();
  static std::vector<unsigned>& buffers();
  static std::vector<unsigned>& vertexArrays();
  // Bumped for each new GL context: handles made in an older one are void (not deleted).
  static unsigned& generation();
};

}  // namespace fr
