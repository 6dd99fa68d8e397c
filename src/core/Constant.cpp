/*
 * Defines the text constants that the header only declares: effect paths, clip names and the stage
 * name tables. The numeric constants need no entry here, as the header gives their values in
 * place. Code that runs during the static initialisation of another source file must not read
 * these strings, because they may not be built yet.
 */
#include "core/Constant.h"

namespace fr {

// Defined here, in declaration order, so they are initialised in that order in one place.
const std::string Constant::eff_speedup = "TaxiModel/jiasu/jiasu";
const std::string Constant::eff_smoke = "TaxiModel/qicheyan";
const std::string Constant::eff_hit = "TaxiModel/zhuangji/xingxing";
const std::string Constant::eff_win = "TaxiModel/shengli/xingxing";
const std::string Constant::eff_stop = "TaxiModel/caiseguangquan/guangquan";

const std::string Constant::ad_hallBgMusic = "stage_bgm";
const std::string Constant::ad_gameBgMusic = "play_bgm";
const std::string Constant::ad_boost = "Boost";
const std::string Constant::ad_boost1 = "Boost01";
const std::string Constant::ad_boost2 = "Boost02";
const std::string Constant::ad_crash = "Crash";
const std::string Constant::ad_driving = "driving";
const std::string Constant::ad_moment = "corner1";
const std::string Constant::reachcoin = "reachcoin";
const std::string Constant::ad_touch = "touch01";
const std::string Constant::ad_draft = "corner1";
const std::string Constant::ad_female_ang1 = "npc_female_angry01";
const std::string Constant::ad_female_cheer1 = "npc_female_cheer01";
const std::string Constant::ad_female_cheer2 = "npc_female_cheer02";
const std::string Constant::ad_female_cheer3 = "npc_female_cheer03";
const std::string Constant::ad_female_cheer4 = "npc_female_cheer04";
const std::string Constant::ad_male_cheer1 = "npc_male_cheer01";
const std::string Constant::ad_male_cheer2 = "npc_male_cheer02";
const std::string Constant::ad_gaizhang = "gaizhang";

// This array and the icons below share one order: StageDifficultType::Crazy is 2 and picks "Crazy"
// and "stage_crazy".
const std::array<std::string, 3> Constant::stageDifficultName = {"Easy", "Hard", "Crazy"};
const std::array<std::string, 3> Constant::stageDifficultIcon = {"stage_easy", "stage_hard",
                                                                 "stage_crazy"};
// StageRank::Crazy is 1 and reads entry 0, B is 4 and reads entry 3. The unset rank 0 would give
// index -1, so rule it out before indexing.
const std::array<std::string, 4> Constant::stageRankIcon = {"rank01_crazy", "rank02_awesome",
                                                            "rank03_A", "rank04_B"};

}  // namespace fr
