#pragma once
#include <string>
#include <vector>

#include "ui/UIPanelInformation.h"

namespace fr {

// The panel list file: {"infoList": [{"panelTypeString": "GAME_PANEL", "path": "..."}, ...]}.
struct UIPanelTypeJson {
  std::vector<UIPanelInformation> infoList;

  // Reads the list from JSON text. A row that cannot be used (not an object, a missing or
  // non-text field, a name that is no panel type) is left out and named in `errors` by its
  // index and content; text that is not JSON, or has no "infoList" array, fails as a whole.
  static bool Parse(const std::string& text, UIPanelTypeJson& out, std::vector<std::string>& errors);
};

}  // namespace fr
