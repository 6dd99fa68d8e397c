#pragma once
#include "platform/scene/ClassRegistry.h"

namespace fr {

// Overrides what a layout group reads from an object: its minimum and preferred sizes and its
// share of spare room (a negative value means "no opinion", the content decides), or leaves the
// object out of the group's layout altogether.
class LayoutElement : public Behaviour {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;

  static void Reflect(Reflector<LayoutElement>& r);
};

}  // namespace fr
