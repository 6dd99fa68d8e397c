#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fr {

// Shared numbers, names and enumerations of the game. Nothing writes them after start-up
// (apart from the development switch, which tests of the debug paths may flip).
//
// Enumeration values are used letter for letter (TaxiState::Idel, TaxiState::Draft,
// StageRank::AwaeSome, QuestState::Recieved): they travel as their numbers through the save
// data, the configuration files and the HUD channel, and the names match the tables.
class Constant {
 public:
  Constant() = delete;

  // --- Timers -----------------------------------------------------------------------------
  static constexpr int32_t resumePowerTime = 300;    // seconds per regained fuel point
  static constexpr int32_t resumeCryshTime = 10800;  // crush stage cooldown, 3 hours

  // Development switch: false in the shipped game. Left writable so that tests can walk the
  // debug paths of the screens and the tutorial; game code only reads it.
  static inline bool isDebug = false;

  // --- Effect child paths under the taxi object ---------------------------------------------
  static const std::string eff_speedup;
  static const std::string eff_smoke;
  static const std::string eff_hit;
  static const std::string eff_win;
  static const std::string eff_stop;

  // --- Sound clip names ---------------------------------------------------------------------
  static const std::string ad_hallBgMusic;
  static const std::string ad_gameBgMusic;
  static const std::string ad_boost;
  static const std::string ad_boost1;
  static const std::string ad_boost2;
  static const std::string ad_crash;
  static const std::string ad_driving;
  static const std::string ad_moment;  // same clip as ad_draft: stopping one stops the other
  static const std::string reachcoin;
  static const std::string ad_touch;
  static const std::string ad_draft;
  static const std::string ad_female_ang1;
  static const std::string ad_female_cheer1;
  static const std::string ad_female_cheer2;
  static const std::string ad_female_cheer3;
  static const std::string ad_female_cheer4;
  static const std::string ad_male_cheer1;
  static const std::string ad_male_cheer2;
  static const std::string ad_gaizhang;

  // --- Template counts, lane width, taxi force ----------------------------------------------
  static constexpr int32_t coinCount = 1;   // coin templates 0 .. coinCount - 1
  static constexpr int32_t carCount = 3;    // traffic car templates 1 .. carCount
  static constexpr int32_t manCount = 4;    // male pedestrian templates 1 .. manCount
  static constexpr int32_t womanCount = 2;  // female pedestrian templates 1 .. womanCount
  static constexpr int32_t lineWidth = 8;   // lane width in world units
  static constexpr int32_t TIME_NIR = 2;
  static constexpr float inputPower = 1000000.0f;  // the taxi engine's base input force
  // Physics layers. Every car (traffic and parked, the car and all its child colliders, all
  // triggers) is on one, so that a cast can look for cars alone with the mask
  // 1 << trafficCarLayer; the ground mesh is on another, so that such casts never grind along
  // the terrain and the cars' triggers never pair with it.
  static constexpr int32_t trafficCarLayer = 8;
  static constexpr int32_t groundLayer = 9;

  // --- Stage name tables --------------------------------------------------------------------
  // Indexed by StageDifficultType; icons load as "Icons/" + name.
  static const std::array<std::string, 3> stageDifficultName;
  static const std::array<std::string, 3> stageDifficultIcon;
  // Indexed by StageRank - 1; badges load as "Icons/stage/" + name.
  static const std::array<std::string, 4> stageRankIcon;

  // --- Enumerations -------------------------------------------------------------------------
  enum class Sex : int32_t { Man = 1, Woman = 2 };

  enum class StageRank : int32_t { Crazy = 1, AwaeSome = 2, A = 3, B = 4 };

  enum class CurrencyType : int32_t { Coin = 0, Power = 1, Diamonds = 2 };

  // A swipe, or a turn arrow at a crossroads. The "no direction" value is spelled NULL like
  // the rest of the game's names, but NULL is also the C library's macro, which the system
  // headers re-define whenever they are included again; so the enumerator is declared with the
  // macro set aside, and code writes the value as `Direction{}` (the zero value).
#pragma push_macro("NULL")
#undef NULL
  enum class Direction : int32_t { NULL = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };
#pragma pop_macro("NULL")

  enum class TaxiState : int32_t {
    Idel = 0,           // stopped at the destination, or out of time
    Boost = 1,          // boosting off the start
    Moving = 2,         // running along the current lane
    ChangeLine = 3,     // changing lane
    CrossRoadTurn = 4,  // turning through a crossroads
    TurnBack = 5,       // turning round to drive the other way
    Draft = 6,          // drifting through a corner
    Wait = 7,           // waiting at the start for the boost
  };

  enum class CrossType : int32_t { Three = 0, Four = 1 };

  enum class GameState : int32_t {
    Start = 0,
    Paused = 1,
    PLayStartStory = 2,
    Racing = 3,
    PlayEndStory = 4,
    GameOver = 5,
  };

  enum class NPCPeoState : int32_t { Idel = 0, Moving = 1, Running = 2, GoWay = 3 };

  enum class NPCCarState : int32_t { Idel = 0, Moving = 1, Destroy = 2 };

  // HUD messages from the taxi controller; each carries a text.
  enum class MsgType : int32_t {
    Speed = 0,
    NirTime = 1,       // nitro gauge fill, 0 to 1
    GameCoin = 2,
    Combo = 3,
    Timing = 4,        // start the mission countdown
    AddTiming = 5,     // extra whole seconds for the next trip
    StopTiming = 6,
    SetTarget = 7,
    ShowDistance = 8,  // "1" shows the distance display, any other text hides it
    HideDistance = 9,
    SetDistance = 10,
    SetGo = 11,
  };

  enum class QuestType : int32_t { Main = 0, Daily = 1 };

  enum class QuestState : int32_t { Unfinished = 0, Finished = 1, Recieved = 2 };

  enum class QuestGoType : int32_t { FinishStage = 1, OwnCars = 2, HitFlyCar = 3, UpgradeCar = 4 };

  enum class QuestSourceType : int32_t { None = 0, SelectStage = 1, Upgrade = 2, Task = 3 };

  enum class HitFlyCarType : int32_t { BigCar = 1, SmallCar = 2 };

  // The crush stage is type 3, which has no name of its own.
  enum class StageType : int32_t { Main = 1, Child = 2 };

  enum class StagePrc : int32_t { UnFinished = 0, Finished = 1 };

  enum class StageDifficultType : int32_t { Easy = 0, Hard = 1, Crazy = 2 };

  enum class DelegateType : int32_t { RefreshTopPanel = 0, RefreshTopPanelBtn = 1 };

  // Tutorial steps in the order they are taught; the saved progress is one of these numbers.
  enum class GuideStep : int32_t {
    guide_changeLine = 0,
    guide_changeLine_1 = 1,
    guide_changeLine_2 = 2,
    guide_drift_1 = 3,
    guide_drift_2 = 4,
    guide_nitrogen_1 = 5,
    guide_nitrogen_2 = 6,
    guide_stage_1 = 7,
    guide_stage_2 = 8,
    guide_quest_1 = 9,
    guide_quest_2 = 10,
    guide_quest_3 = 11,
    guide_quest_4 = 12,
    guide_upgrade_1 = 13,
    guide_upgrade_2 = 14,
    guide_upgrade_3 = 15,
    guide_upgrade_4 = 16,
    guide_stage_3 = 17,
    guide_stage_4 = 18,
    guide_stage_5 = 19,
    guide_crysh_1 = 20,
  };

  // The separate turn-back lesson.
  enum class GuideStepSpecial : int32_t { guide_turnBack1 = 0, guide_turnBack2 = 1 };
};

}  // namespace fr
