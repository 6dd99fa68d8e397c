#pragma once
#include <string>

#include "ui/UIPanelType.h"

namespace fr {

// One row of the panel list: which template a panel type is made from. `panelType` is never
// read from the file; it is derived from the name once the row has been read.
struct UIPanelInformation {
  UIPanelType panelType = UIPanelType::ALERT_PANEL;
  std::string panelTypeString;
  std::string path;  // below "Demo1_UIFramework/"

  // Sets `panelType` from `panelTypeString`; false when the name is no member of UIPanelType.
  bool OnAfterDeserialize();
};

}  // namespace fr
