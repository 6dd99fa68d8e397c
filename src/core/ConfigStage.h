#pragma once
#include <cstdint>

#include "core/ConfigClass.h"
#include "core/ConfigClassInfo.h"

namespace fr {

// A stage table row: the map, the time, the three trips and the rank thresholds of one stage.
// Text like every table record, parsed where it is used so that a bad cell hurts one stage and
// not the loading of all; the members' names, spelling and order are the file format.
class ConfigStage : public ConfigClass {
 public:
  ConfigString id;                  // Stage id, a decimal number; "10000" is the tutorial, "10001" the crush stage.
  ConfigString map;                 // Scene that holds the stage's map.
  ConfigString name;                // Title on the stage details.
  ConfigString terrain;             // Resource path of the terrain data.
  ConfigString txt;                 // Description on the stage details.
  ConfigString time;                // Mission time in seconds (float).
  ConfigString icon;                // Picture, loaded as "Icons/stage/" + icon.
  ConfigString type;                // "1" main, "2" side, "3" crush stage.
  ConfigString front;
  ConfigString expend;              // Fuel points that starting the stage costs.
  ConfigString difficulty;          // Difficulty number; may be blank.
  ConfigString rank;                // Remaining-time thresholds "crazy|awesome|a|unused".
  ConfigString reward;              // Rewards "kind:amount|...", kind 0 coins, 1 fuel.
  ConfigString guest_num;           // Passengers the stage chains (1 to 3).
  ConfigString guset1_num;
  ConfigString guest1_start;        // 1-based start marker of the first passenger.
  ConfigString guset1_roadid;       // Road the taxi starts on.
  ConfigString guest1_goal;         // 1-based destination marker of the first passenger.
  ConfigString guest1_goal_roadid;  // Road of the first destination.
  ConfigString guest1_goal_name;    // Name of the first destination.
  ConfigString guest1_goal_pic;     // Picture of the first destination.
  ConfigString guest1_addtime;      // Extra seconds given when the second passenger boards.
  ConfigString guset2_num;
  ConfigString guest2_start;
  ConfigString guset2_roadid;
  ConfigString guest2_goal;
  ConfigString guest2_goal_roadid;  // Road of the second destination.
  ConfigString guest2_goal_name;    // Name of the second destination.
  ConfigString guest2_goal_pic;     // Picture of the second destination.
  ConfigString guest2_addtime;      // Extra seconds given when the third passenger boards.
  ConfigString guset3_num;
  ConfigString guest3_start;
  ConfigString guset3_roadid;
  ConfigString guest3_goal;
  ConfigString guest3_goal_roadid;  // Road of the third destination.
  ConfigString guest3_goal_name;    // Name of the third destination.
  ConfigString guest3_goal_pic;     // Picture of the third destination.

  static const ConfigClassInfo& StaticInfo();
  const ConfigClassInfo& Info() const override { return StaticInfo(); }
};

}  // namespace fr
