#pragma once
#include "platform/ui/LayoutGroup.h"

namespace fr {

// Children one under another, top to bottom.
class VerticalLayoutGroup : public LayoutGroup {
 public:
  int mainAxis() const override { return 1; }
};

}  // namespace fr
