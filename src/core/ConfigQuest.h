#pragma once
#include <cstdint>

#include "core/ConfigClass.h"
#include "core/ConfigClassInfo.h"

namespace fr {

// One row of the quest table. Every member is text.
// Member names and order are part of the file format (spellings included).
class ConfigQuest : public ConfigClass {
 public:
  ConfigString id;      // Quest id.
  ConfigString type;    // "0" main quest, "1" daily quest.
  ConfigString type2;   // Goal "goType,parameter,target".
  ConfigString icon;    // Icon, loaded as "Icons/" + icon.
  ConfigString name;
  ConfigString txt;     // Description in the quest list.
  ConfigString reward;  // Rewards "kind,amount|...", kind 0 coins, 1 fuel.
  ConfigString front;   // Quest that must be completed first, or "0".
  ConfigString source;  // Where the quest's go button leads.

  static const ConfigClassInfo& StaticInfo();
  const ConfigClassInfo& Info() const override { return StaticInfo(); }
};

}  // namespace fr
