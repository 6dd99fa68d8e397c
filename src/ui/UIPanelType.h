#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace fr {

// Every panel the game can push. The numbers are stored nowhere, but the names are: the panel
// list resource names each type by its member name, letter for letter.
enum class UIPanelType : int32_t {
  ALERT_PANEL = 0,
  CONNECT_PANEL = 1,
  HOME_PANEL = 2,
  WELCOME_PANEL = 3,
  STAGESELECT_PANEL = 4,
  GAME_PANEL = 5,
  GAME_OVER_PANEL = 6,
  BRAKE_PANEL = 7,
  STAGEDATA_PANEL = 8,
  GAME_PAUSE_PANEL = 9,
  QUEST_PANEL = 10,
  CAR_SELECT_PANEL = 11,
  SET_PANEL = 12,
  SPLASH_PANEL = 13,
  GUIDE_PANEL = 14,
};

inline constexpr int kUIPanelTypeCount = 15;

// The member name of a type ("GAME_PANEL"); "?" for a value outside the enumeration.
std::string_view UIPanelTypeName(UIPanelType t);
// The type whose member name is exactly `name`, or nothing.
std::optional<UIPanelType> ParseUIPanelType(std::string_view name);

}  // namespace fr
