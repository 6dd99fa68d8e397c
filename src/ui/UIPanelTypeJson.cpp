/*
 * Reads the panel list, giving up on a malformed document but skipping single bad rows, and
 * derives each row's type from its name.
 */
#include "ui/UIPanelTypeJson.h"

#include <nlohmann/json.hpp>

namespace fr {

bool UIPanelTypeJson::Parse(const std::string& text, UIPanelTypeJson& out, std::vector<std::string>& errors) {
  using json = nlohmann::json;
  // Cleared up front, so a failed parse leaves an empty list rather than old rows.
  out.infoList.clear();
  // The false turns exceptions off; bad text gives a discarded value instead.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    errors.push_back("the panel list is not JSON");
    return false;
  }
  if (!doc.is_object() || !doc.contains("infoList") || !doc["infoList"].is_array()) {
    errors.push_back("the panel list has no \"infoList\" array");
    return false;
  }
  const json& rows = doc["infoList"];
  for (size_t i = 0; i < rows.size(); ++i) {
    const json& row = rows[i];
    const std::string where = "panel list row " + std::to_string(i) + " " + row.dump();
    // contains has to come before the const operator[], which must not be used with a missing key.
    if (!row.is_object() || !row.contains("panelTypeString") || !row["panelTypeString"].is_string() ||
        !row.contains("path") || !row["path"].is_string()) {
      errors.push_back(where + ": needs the texts \"panelTypeString\" and \"path\"");
      continue;
    }
    UIPanelInformation info;
    info.panelTypeString = row["panelTypeString"].get<std::string>();
    info.path = row["path"].get<std::string>();
    if (!info.OnAfterDeserialize()) {
      errors.push_back(where + ": \"" + info.panelTypeString + "\" is no panel type");
      continue;
    }
    out.infoList.push_back(std::move(info));
  }
  // Also true when rows were skipped; errors tells the difference.
  return true;
}

}  // namespace fr
