/*
 * Decides what the stage list offers and whether a stage may start, from the tables, progress and
 * times passed in. Nothing is kept between calls: the side mission order lives with the caller and
 * is filled in through a reference. The crush stage's remaining seconds come from CryshRemain and
 * feed both the read-out and StartRefusal, which builds its alert with CryshAlert.
 */
#include "screens/StageSelectRules.h"

#include <algorithm>
#include <cstdio>

#include "core/ConfigClass.h"
#include "core/Constant.h"
#include "platform/Log.h"

namespace fr {

int32_t StageSelectRules::TypeOf(const ConfigStage& stage) {
  int32_t type = 0;
  return ConfigClass::TryParseInt32(ConfigClass::Text(stage.type), type) ? type : 0;
}

int32_t StageSelectRules::DifficultyOf(const ConfigStage& stage) {
  const std::string& text = ConfigClass::Text(stage.difficulty);
  if (text.empty()) return -1;
  int32_t d = -1;
  // The parse must come first, since it fills `d` for the range checks. The upper bound keeps the
  // result a valid index into the difficulty names.
  if (!ConfigClass::TryParseInt32(text, d) || d < 0 || d >= static_cast<int32_t>(Constant::stageDifficultName.size())) {
    Log::Warning("stage " + ConfigClass::Text(stage.id) + ": difficulty \"" + text + "\" is not 0, 1 or 2");
    return -1;
  }
  return d;
}

std::shared_ptr<ConfigStage> StageSelectRules::NextMainStage(const Stages& stages, const Progress& stageProc,
                                                             bool debug) {
  // Debug mode ignores progress altogether, so the same stage comes back even after it is won.
  if (debug) {
    const auto* s = stages.Get(kDebugMainStageId);
    return s ? *s : nullptr;
  }
  for (const auto& [key, stage] : stages) {
    if (!stage || TypeOf(*stage) != 1) continue;
    const int32_t* proc = stageProc.Get(key);
    if (!proc) {
      // The profile is built with an entry per main stage; one made before the stage was added
      // simply has not won it.
      Log::Warning("stage select: the profile has no progress for main stage " + key + "; shown as not won");
      return stage;
    }
    // Zero progress means not won; any other value moves the search on to the next main stage.
    if (*proc == 0) return stage;
  }
  return nullptr;
}

std::vector<std::string> StageSelectRules::SideMissionOrder(const Stages& stages, std::vector<std::string>& order,
                                                            const Shuffle& shuffle) {
  // The shuffled order is written back to the caller, so later calls with the same list show the
  // same sequence instead of reshuffling.
  if (order.empty()) {
    std::vector<std::string> keys;
    for (const auto& [key, stage] : stages) {
      if (stage && TypeOf(*stage) == 2) keys.push_back(key);
    }
    // Without a shuffle function the missions stay in table order.
    order = shuffle ? shuffle(keys) : keys;
  }
  std::vector<std::string> shown;
  shown.reserve(order.size());
  for (const std::string& key : order) {
    const auto* s = stages.Get(key);
    // Covers both a key the table lacks and a key whose entry is a null pointer.
    if (!s || !*s) {
      Log::Warning("stage select: side mission " + key + " is not in the stage table; left out");
      continue;
    }
    shown.push_back(key);
  }
  return shown;
}

int64_t StageSelectRules::CryshRemain(int64_t now, int64_t lastCryshTime) {
  const int64_t cooldown = Constant::resumeCryshTime;
  // Differences of far-apart stamps (a damaged profile) must not overflow.
  if (lastCryshTime > now) return cooldown;
  // now >= last, so the unsigned difference is exact even where the signed one overflows.
  const uint64_t since = static_cast<uint64_t>(now) - static_cast<uint64_t>(lastCryshTime);
  // With a cooldown of 100, 30 seconds since the last start leave 70, and exactly 100 already
  // count as open.
  if (since >= static_cast<uint64_t>(cooldown)) return 0;
  return cooldown - static_cast<int64_t>(since);
}

std::string StageSelectRules::CryshReadout(int64_t remain) {
  if (remain <= 0) return "1/1";
  char buf[48];
  // 7509 seconds give 2 hours, 309 / 60 = 5 minutes and 9 seconds, printed as 2:05:09. Hours are
  // not wrapped into days.
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(remain / 3600),
                static_cast<long long>(remain % 3600 / 60), static_cast<long long>(remain % 60));
  return buf;
}

std::string StageSelectRules::CryshAlert(int64_t remain) {
  // A negative input would otherwise put minus signs into the text.
  remain = std::max<int64_t>(remain, 0);
  return std::to_string(remain / 3600) + ":" + std::to_string(remain % 3600 / 60) + ":" + std::to_string(remain % 60) +
         kCryshLeftText;
}

// The order decides which reason is shown. A missing stage is refused even in debug mode, which
// skips the other checks; with no fuel and a closed crush stage, the fuel text wins.
std::string StageSelectRules::StartRefusal(const ConfigStage* stage, int32_t power, int64_t cryshRemain, bool debug) {
  if (!stage) return kChooseFirstText;
  if (debug) return "";
  if (power <= 0) return kNoFuelText;
  if (ConfigClass::Text(stage->type) == "3" && cryshRemain > 0) return CryshAlert(cryshRemain);
  return "";
}

bool StageSelectRules::MapShipped(const ConfigStage& stage, const std::function<bool(const std::string&)>& sceneExists) {
  const std::string& map = ConfigClass::Text(stage.map);
  // An empty std::function throws when called, so it is tested first and counts as not shipped.
  return !map.empty() && sceneExists && sceneExists(map);
}

}  // namespace fr
