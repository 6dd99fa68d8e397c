/*
 * Lists the car row's members by name and pointer, with a factory for new rows, so generic code
 * can read and build them.
 */
#include "core/ConfigCar.h"

namespace fr {

const ConfigClassInfo& ConfigCar::StaticInfo() {
  // ConfigClassInfo::Equal compares addresses, so every call must return this one object.
  static const ConfigClassInfo info("ConfigCar",
      {
          {"id", &ConfigCar::id},
          {"name", &ConfigCar::name},
          {"icon", &ConfigCar::icon},
          {"model", &ConfigCar::model},
          {"txt", &ConfigCar::txt},
          {"maxspeed", &ConfigCar::maxspeed},
          {"accel", &ConfigCar::accel},
          {"boost", &ConfigCar::boost},
          {"lv", &ConfigCar::lv},
          {"price", &ConfigCar::price},
          {"stats", &ConfigCar::stats}
      },
      [] { return std::shared_ptr<ConfigClass>(std::make_shared<ConfigCar>()); });
  return info;
}

}  // namespace fr
