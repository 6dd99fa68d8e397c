#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfigStage.h"
#include "core/OrderedMap.h"

namespace fr {

// The rules behind the stage list, kept apart from the panel so they can be checked on small
// tables: which main mission comes next, which side missions are offered and in what order,
// when the crush stage opens again, and whether a chosen stage may start.
class StageSelectRules {
 public:
  StageSelectRules() = delete;

  using Stages = OrderedMap<std::string, std::shared_ptr<ConfigStage>>;
  using Progress = OrderedMap<std::string, int32_t>;

  static constexpr const char* kCryshStageId = "10001";
  static constexpr const char* kDebugMainStageId = "111";
  static constexpr const char* kChooseFirstText = "Please choose a stage first.";
  static constexpr const char* kNoFuelText = "Not enough fuel,5 minute Recovery 1 Point.";
  static constexpr const char* kCryshLeftText = "  left until the next opening.";
  static constexpr const char* kNotShippedText = "This stage is not available in this version.";

  // The stage's `type` as a number (0 when it is not one).
  static int32_t TypeOf(const ConfigStage& stage);
  // The difficulty index 0..2, or -1 for a blank or unknown one (logged when not blank).
  static int32_t DifficultyOf(const ConfigStage& stage);

  // The first main mission (type 1), in table order, not won yet. A main stage the profile has
  // no entry for counts as not won (logged). In debug mode it is always stage "111" when the
  // table has it. Null when every main mission is won.
  static std::shared_ptr<ConfigStage> NextMainStage(const Stages& stages, const Progress& stageProc, bool debug);

  // The side missions (type 2) in the order the stage list shows them. An empty `order` is
  // filled with all of them shuffled by `shuffle`; a filled one is kept as it is (it is emptied
  // when a side mission is won), except that ids the table no longer holds are left out of the
  // answer (logged) without being dropped from `order`.
  using Shuffle = std::function<std::vector<std::string>(const std::vector<std::string>&)>;
  static std::vector<std::string> SideMissionOrder(const Stages& stages, std::vector<std::string>& order,
                                                   const Shuffle& shuffle);

  // Seconds until the crush stage opens again at `now`, from the last crush start: 0 when it is
  // open, never more than the cooldown itself (a clock set back cannot lengthen it).
  static int64_t CryshRemain(int64_t now, int64_t lastCryshTime);
  // The stage button's read-out: "1/1" when open, else hours, minutes and seconds as 2:05:09.
  static std::string CryshReadout(int64_t remain);
  // The alert while it is closed: 2:5:9 followed by "  left until the next opening.".
  static std::string CryshAlert(int64_t remain);

  // Why the chosen stage may not start, or "" when it may. `stage` may be null (none chosen);
  // `cryshRemain` is CryshRemain of now.
  static std::string StartRefusal(const ConfigStage* stage, int32_t power, int64_t cryshRemain, bool debug);

  // Whether the stage's map scene ships with the game (`sceneExists` answers for a scene name).
  static bool MapShipped(const ConfigStage& stage, const std::function<bool(const std::string&)>& sceneExists);
};

}  // namespace fr
