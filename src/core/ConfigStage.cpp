/*
 * Maps the columns of a stage row onto its text members in one descriptor, together with a factory
 * for blank rows. Code that walks the field list, such as ConfigRecordJson, reaches the members
 * only through it, so a member left out here would be skipped without an error. The list runs from
 * the stage's own columns to three groups, one for each trip.
 */
#include "core/ConfigStage.h"

namespace fr {

const ConfigClassInfo& ConfigStage::StaticInfo() {
  // The compiler does not check that a name and its pointer agree: a mismatched pair would put one
  // column's text into another member. Both "guset" and "guest" occur, even within one group, so
  // copy each spelling exactly.
  static const ConfigClassInfo info("ConfigStage",
      {
          {"id", &ConfigStage::id},
          {"map", &ConfigStage::map},
          {"name", &ConfigStage::name},
          {"terrain", &ConfigStage::terrain},
          {"txt", &ConfigStage::txt},
          {"time", &ConfigStage::time},
          {"icon", &ConfigStage::icon},
          {"type", &ConfigStage::type},
          {"front", &ConfigStage::front},
          {"expend", &ConfigStage::expend},
          {"difficulty", &ConfigStage::difficulty},
          {"rank", &ConfigStage::rank},
          {"reward", &ConfigStage::reward},
          {"guest_num", &ConfigStage::guest_num},
          {"guset1_num", &ConfigStage::guset1_num},
          {"guest1_start", &ConfigStage::guest1_start},
          {"guset1_roadid", &ConfigStage::guset1_roadid},
          {"guest1_goal", &ConfigStage::guest1_goal},
          {"guest1_goal_roadid", &ConfigStage::guest1_goal_roadid},
          {"guest1_goal_name", &ConfigStage::guest1_goal_name},
          {"guest1_goal_pic", &ConfigStage::guest1_goal_pic},
          {"guest1_addtime", &ConfigStage::guest1_addtime},
          {"guset2_num", &ConfigStage::guset2_num},
          {"guest2_start", &ConfigStage::guest2_start},
          {"guset2_roadid", &ConfigStage::guset2_roadid},
          {"guest2_goal", &ConfigStage::guest2_goal},
          {"guest2_goal_roadid", &ConfigStage::guest2_goal_roadid},
          {"guest2_goal_name", &ConfigStage::guest2_goal_name},
          {"guest2_goal_pic", &ConfigStage::guest2_goal_pic},
          {"guest2_addtime", &ConfigStage::guest2_addtime},
          {"guset3_num", &ConfigStage::guset3_num},
          {"guest3_start", &ConfigStage::guest3_start},
          {"guset3_roadid", &ConfigStage::guset3_roadid},
          {"guest3_goal", &ConfigStage::guest3_goal},
          {"guest3_goal_roadid", &ConfigStage::guest3_goal_roadid},
          {"guest3_goal_name", &ConfigStage::guest3_goal_name},
          {"guest3_goal_pic", &ConfigStage::guest3_goal_pic}
      },
      [] { return std::shared_ptr<ConfigClass>(std::make_shared<ConfigStage>()); });
  // The descriptor is built once, on the first call, and the reference stays valid until the
  // program exits.
  return info;
}

}  // namespace fr
