#pragma once
#include <cstdint>

#include "core/ConfigClass.h"
#include "core/ConfigClassInfo.h"

namespace fr {

// One traffic or pedestrian line of a map. Every member is text.
// Member names and order are part of the file format (spellings included).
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
