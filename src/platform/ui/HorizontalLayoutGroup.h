#pragma once
#include "platform/ui/LayoutGroup.h"

namespace fr {

// Children side by side, left to right.
class HorizontalLayoutGroup : public LayoutGroup {
 public:
  int mainAxis() const override { return 0; }
};

}  // namespace fr
