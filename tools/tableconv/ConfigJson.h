#pragma once
#include <string>

#include "core/ConfigClass.h"

namespace fr {

// One record as a JSON object on one line: members in file order, null strings as null,
// floats in their shortest exact form (non-finite floats, which JSON cannot hold, as null).
class ConfigJson {
 public:
  static std::string ToJsonLine(const ConfigClass& record);
};

}  // namespace fr
