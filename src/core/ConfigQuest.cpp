/*
 * Ties each quest column name to its member, so code that walks the descriptor, such as
 * ConfigRecordJson, can read and fill a quest row without naming its members.
 */
#include "core/ConfigQuest.h"

namespace fr {

const ConfigClassInfo& ConfigQuest::StaticInfo() {
  static const ConfigClassInfo info("ConfigQuest",
      {
          {"id", &ConfigQuest::id},
          {"type", &ConfigQuest::type},
          {"type2", &ConfigQuest::type2},
          {"icon", &ConfigQuest::icon},
          {"name", &ConfigQuest::name},
          {"txt", &ConfigQuest::txt},
          {"reward", &ConfigQuest::reward},
          {"front", &ConfigQuest::front},
          {"source", &ConfigQuest::source}
      },
      [] { return std::shared_ptr<ConfigClass>(std::make_shared<ConfigQuest>()); });
  return info;
}

}  // namespace fr
