#pragma once
#include <cstdint>

#include "core/ConfigClass.h"
#include "core/ConfigClassInfo.h"

namespace fr {

// A car table row: the stats and price of one car at one level (a car has a row per level).
// The members' names, spelling and order are the binary table format and must not change.
class ConfigCar : public ConfigClass {
 public:
  ConfigString id;         // Car id: "0", "1", ... in first-appearance order; all levels of a car share it.
  ConfigString name;       // Name on the car-select screen.
  ConfigString icon;       // Icon, loaded as "Icons/" + icon.
  ConfigString model;      // Model suffix of the showroom and driven car templates.
  ConfigString txt;        // Description text.
  float maxspeed = 0;      // Top speed at this level.
  float accel = 0;         // Acceleration value at this level.
  float boost = 0;         // Nitro time at this level, in seconds.
  std::int32_t lv = 0;     // The level this row describes, 1 = first.
  float price = 0;         // Coins to buy the car at this level or to upgrade to it.
  std::int32_t stats = 0;  // Not read by the game.

  static const ConfigClassInfo& StaticInfo();
  const ConfigClassInfo& Info() const override { return StaticInfo(); }
};

}  // namespace fr
