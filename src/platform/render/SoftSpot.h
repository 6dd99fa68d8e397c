#pragma once
#include <memory>

#include "platform/render/Texture.h"

namespace fr {

// A soft round white spot (alpha falling off to the rim): the default particle and the blob
// shadow texture, made in code.
class SoftSpot {
 public:
  static std::shared_ptr<Texture> Get();
};

}  // namespace fr
