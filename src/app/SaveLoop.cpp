#include "app/SaveLoop.h"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ConfigLoader.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "core/QuestProgress.h"
#include "platform/Prefs.h"
#include "platform/scene/World.h"

namespace fr {

namespace {

using Profile = PlayerPersistentData;

// Every saved field of round r, each from r in its own way so that no two rounds agree on all.
// Values stay within what loading keeps as it is (levels within the table, a finished tutorial).
struct Round {
  int32_t r;
  float coins() const { return 10000.0f + static_cast<float>(r); }
  float diamonds() const { return static_cast<float>(r % 997); }
  int32_t power() const { return r % 5; }
  int64_t sysTime() const { return 1700000000 + r; }
  int32_t level(size_t car, int32_t maxLv) const { return 1 + static_cast<int32_t>((r + car) % maxLv); }
  int32_t locked(size_t car) const { return car == 0 ? 1 : static_cast<int32_t>((r + car) % 2); }
  int32_t stageProc(size_t k) const { return static_cast<int32_t>((r + k) % 2); }
  int32_t bestScore(size_t k) const { return r * 3 + static_cast<int32_t>(k); }
  int32_t questProc(size_t k) const { return (r + static_cast<int32_t>(k)) % 1000; }
};

void Apply(Profile& p, const Round& round) {
  p.SetStageNum(round.r);
  p.SetCoins(round.coins());
  p.SetDiamonds(round.diamonds());
  p.SetPower(round.power());
  p.SetSysTime(round.sysTime());
  p.SetGuideStep(21);
  size_t i = 0;
  for (const auto& [carId, car] : p.PlayerDataList()) {
    car->lv = round.level(i, car->maxLv);
    car->locked = round.locked(i);
    ++i;
  }
  for (size_t k = 0; k < p.StageBestScore().size(); ++k) p.StageBestScore()[k] = round.bestScore(k);
  i = 0;
  for (const auto& [stageId, proc] : GlobalStaticData::dicStages) p.StageProc().Set(stageId, round.stageProc(i++));
  i = 0;
  for (const auto& [questId, quest] : GlobalStaticData::diccQuest) {
    // Daily quests start over on a new day; only the main ones keep what was saved.
    if (!QuestProgress::IsDaily(ConfigClass::Text(quest->type))) p.QuestProc().Set(questId, round.questProc(i));
    ++i;
  }
}

// The first field that disagrees with round r, or an empty text.
std::string Mismatch(const Profile& p, const Round& round) {
  auto differs = [](const char* what, double got, double want) {
    return got == want ? std::string() : std::string(what) + " " + std::to_string(got) + " (round says " +
                                             std::to_string(want) + ")";
  };
  std::string why;
  auto check = [&](const std::string& w) {
    if (why.empty()) why = w;
  };
  check(differs("coins", p.Coins(), round.coins()));
  check(differs("diamonds", p.Diamonds(), round.diamonds()));
  check(differs("power", p.Power(), round.power()));
  check(differs("systime", static_cast<double>(p.SysTime()), static_cast<double>(round.sysTime())));
  size_t i = 0;
  for (const auto& [carId, car] : p.PlayerDataList()) {
    check(differs(("car " + carId + " level").c_str(), car->lv, round.level(i, car->maxLv)));
    check(differs(("car " + carId + " lock").c_str(), car->locked, round.locked(i)));
    ++i;
  }
  for (size_t k = 0; k < p.StageBestScore().size(); ++k) {
    check(differs(("best score " + std::to_string(k)).c_str(), p.StageBestScore()[k], round.bestScore(k)));
  }
  i = 0;
  for (const auto& [stageId, stage] : GlobalStaticData::dicStages) {
    const int32_t* got = p.StageProc().Get(stageId);
    check(differs(("stage " + stageId).c_str(), got ? *got : -1, round.stageProc(i++)));
  }
  i = 0;
  for (const auto& [questId, quest] : GlobalStaticData::diccQuest) {
    const int32_t* got = p.QuestProc().Get(questId);
    if (!QuestProgress::IsDaily(ConfigClass::Text(quest->type))) {
      check(differs(("quest " + questId).c_str(), got ? *got : -1, round.questProc(i)));
    }
    ++i;
  }
  return why;
}

void Say(const nlohmann::json& j) {
  std::printf("%s\n", j.dump().c_str());
  std::fflush(stdout);
}

}  // namespace

int SaveLoop::Run() {
  // The loading screen's work: the tables, then the profile (whose load ends with a save).
  ConfigLoader loader;
  if (!loader.LoadNow()) {
    std::fprintf(stderr, "farerush: the configuration tables could not be read (see the log)\n");
    return 1;
  }
  Profile& p = Profile::Instance();
  const Round found{p.StageNum()};
  // Round 0 is whatever the first start made: nothing of this loop to compare with yet.
  const std::string why = found.r > 0 ? Mismatch(p, found) : std::string();
  Say({{"event", "loaded"},
       {"round", found.r},
       {"whole", why.empty()},
       {"mismatch", why},
       {"storeOpen", Prefs::IsOpen()},
       {"firstStart", p.FirstTimePlaying()}});
  for (int32_t r = found.r + 1; r <= found.r + opt_.saveLoop; ++r) {
    Apply(p, Round{r});
    p.Save();
    Say({{"event", "saved"}, {"round", r}});
  }
  World::Reset();
  return 0;
}

}  // namespace fr
