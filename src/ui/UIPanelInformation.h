#pragma once
#include <string>

#include "ui/UIPanelType.h"

namespace fr {

// A row of the panel list: the template a panel type is made from. The type is derived from the
// row's name after reading, never read from the file, so the file cannot disagree with the
// code's numbering.
struct UIPanelInformation {
  UIPanelType panelType = UIPanelType::ALERT_PANEL;
  std::string panelTypeString;
  std::string path;  // below "Demo1_UIFramework/"

  // Sets `panelType` from `panelTypeString`; false when the name is no member of UIPanelType.
  bool OnAfterDeserialize();
};

}  // namespace fr
