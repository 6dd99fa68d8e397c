#pragma once
#include <cstdint>

#include "core/ConfigClass.h"
#include "core/ConfigClassInfo.h"

namespace fr {

// A quest table row. Text like every table record (the binary table format stores text, and the
// goal and reward fields are lists parsed by QuestProgress); the members' names, spelling and
// order are that format and must not change.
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
