/*
 * Binds the four text members of a traffic row to their table names, and adds a factory for blank
 * rows, in one descriptor.
 */
#include "core/ConfigNpcLine.h"

namespace fr {

const ConfigClassInfo& ConfigNpcLine::StaticInfo() {
  static const ConfigClassInfo info("ConfigNpcLine",
      {
          {"id", &ConfigNpcLine::id},
          {"num1", &ConfigNpcLine::num1},
          {"num2", &ConfigNpcLine::num2},
          {"map", &ConfigNpcLine::map}
      },
      [] { return std::shared_ptr<ConfigClass>(std::make_shared<ConfigNpcLine>()); });
  return info;
}

}  // namespace fr
