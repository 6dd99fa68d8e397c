#pragma once
#include "platform/scene/ClassRegistry.h"

namespace fr {

// Padding inside a rectangle, in reference units. Written [left, right, top, bottom].
struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

template <>
struct FieldCodec<RectOffset> {
  static bool Read(RectOffset& o, const json& j, RefContext*, GameObject*) {
    float v[4];
    if (!ReadFloats(j, v, 4)) return false;
    o = {v[0], v[1], v[2], v[3]};
    return true;
  }
  static json Write(const RectOffset& o, RefContext*) { return json::array({o.left, o.right, o.top, o.bottom}); }
};

}  // namespace fr
