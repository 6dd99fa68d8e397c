/*
 * Converts panel types to their names and back through one table indexed by enum value.
 */
#include "ui/UIPanelType.h"

#include <array>

namespace fr {

namespace {
// The order must follow the enum: GAME_PANEL is 5, so its name is at index 5. Too few names would
// still compile and leave empty entries at the end.
constexpr std::array<std::string_view, kUIPanelTypeCount> kNames = {
    "ALERT_PANEL",     "CONNECT_PANEL",    "HOME_PANEL",  "WELCOME_PANEL",   "STAGESELECT_PANEL",
    "GAME_PANEL",      "GAME_OVER_PANEL",  "BRAKE_PANEL", "STAGEDATA_PANEL", "GAME_PAUSE_PANEL",
    "QUEST_PANEL",     "CAR_SELECT_PANEL", "SET_PANEL",   "SPLASH_PANEL",    "GUIDE_PANEL"};
}  // namespace

std::string_view UIPanelTypeName(UIPanelType t) {
  const int i = static_cast<int>(t);
  return i >= 0 && i < kUIPanelTypeCount ? kNames[static_cast<size_t>(i)] : std::string_view("?");
}

std::optional<UIPanelType> ParseUIPanelType(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<UIPanelType>(i);
  }
  return std::nullopt;
}

}  // namespace fr
