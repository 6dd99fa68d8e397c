#pragma once
#include <cstdint>

#include "core/ConfigClass.h"
#include "core/ConfigClassInfo.h"

namespace fr {

// A traffic table row: how many cars and pedestrians a line of a map carries. Kept as text like
// every table record, because the binary table format stores text; the members' names, spelling
// and order are that format and must not change.
class ConfigNpcLine : public ConfigClass {
 public:
  ConfigString id;    // Path object in the map scene; a name containing "npccar" is a car line.
  ConfigString num1;  // Car line: cars of the fixed first template; pedestrian line: added to num2.
  ConfigString num2;  // Car line: cars of random templates; pedestrian line: added to num1.
  ConfigString map;   // Map scene of the line.

  static const ConfigClassInfo& StaticInfo();
  const ConfigClassInfo& Info() const override { return StaticInfo(); }
};

}  // namespace fr
