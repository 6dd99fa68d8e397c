#pragma once
#include <memory>
#include <string>

#include "core/ConfigClass.h"

namespace fr {

class ConfigClassInfo;

// A configuration record as a JSON object of its members (null strings as null), and back.
class ConfigRecordJson {
 public:
  ConfigRecordJson() = delete;

  static std::string ToJson(const ConfigClass& record);
  // A record of class `info` from JSON text; members that are absent keep their initial
  // values. Null (logged) when the text is not a JSON object or a member has the wrong type.
  static std::shared_ptr<ConfigClass> FromJson(const ConfigClassInfo& info, const std::string& text);
};

}  // namespace fr
