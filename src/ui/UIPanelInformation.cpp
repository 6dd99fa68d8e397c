/*
 * Turns a row's type name into its enum value, leaving panelType untouched on failure.
 */
#include "ui/UIPanelInformation.h"

namespace fr {

bool UIPanelInformation::OnAfterDeserialize() {
  const auto t = ParseUIPanelType(panelTypeString);
  if (!t) return false;
  panelType = *t;
  return true;
}

}  // namespace fr
