#pragma once
#include <vector>

#include "world/VertexRect.h"

namespace fr {

// The two halves of a node's triangles when it splits.
struct SplitInfo {
  std::vector<VertexRect> group1;
  std::vector<VertexRect> group2;
};

}  // namespace fr
