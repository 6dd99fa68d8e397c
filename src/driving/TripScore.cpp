/*
 * Counts the taxi's stunts and shows them. A stunt updates the current run's counters, goes out as
 * a combo, then sets the riders cheering. Through and crash points come from a formula on the
 * combo count and stage level plus a small random share; a coin is worth 1, and the closing stop
 * draws its points without regard to the stage. Cheers draw at random from the same source, so the
 * number and order of draws decide what later stunts score.
 */
#include "driving/TripScore.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>

#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "driving/PlayerDrive.h"
#include "driving/PlayerEffect.h"
#include "driving/PlayerPassenger.h"
#include "driving/PlayerPerson.h"
#include "flow/SoundManager.h"
#include "platform/Random.h"

namespace fr {

// The fraction is cut off, not rounded. Combo 9 on level 100 with r 0.05 gives 1.05 x 1.0 x 11 =
// 11.55, so 11 points; combo 0 on level 1 gives about 0.12, so 0 points.
int32_t TripScore::BonusPoints(int32_t comboCount, int32_t stageLevel, float r) {
  if (stageLevel >= 1000) return 0;
  const float c = static_cast<float>(comboCount), l = static_cast<float>(stageLevel);
  const float points = (1.0f + r) * ((c + 1.0f) * 0.1f * (l * 0.1f + 1.0f));
  return static_cast<int32_t>(std::trunc(points));
}

int32_t TripScore::ScoreLevel(bool crush, int32_t stageLevel) { return crush ? kCrushScoreLevel : stageLevel; }

std::string TripScore::CheerClip(int32_t sex, int32_t n) {
  std::string name;
  CheerClipInto(name, sex, n);
  return name;
}

// The prefix already ends in 0, so number 7 for a man gives "npc_male_cheer07". Assigning into
// `out` reuses its storage from one call to the next.
void TripScore::CheerClipInto(std::string& out, int32_t sex, int32_t n) {
  out.assign(sex == static_cast<int32_t>(Constant::Sex::Man) ? "npc_male_cheer0" : "npc_female_cheer0");
  char digits[16];
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, r.ptr);
}

std::string TripScore::ComboText(int32_t points, const char* kind) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f&%s", static_cast<double>(points), kind);
  return buf;
}

int32_t TripScore::DrawBonus() const {
  // [0, 0.1): the upper end is never drawn.
  std::uniform_real_distribution<float> r(0.0f, 0.1f);
  // The random share is drawn before BonusPoints looks at the level, so a tutorial stunt worth 0
  // still uses up one draw.
  return BonusPoints(GlobalStaticData::comboCount, ScoreLevel(GlobalStaticData::IsCrysh(), GlobalStaticData::stageLevel),
                     r(Random::Engine()));
}

void TripScore::Combo(const std::string& text, const char* kind, float points) {
  d_.Send(Constant::MsgType::Combo, text);
  TripOutcome o;
  o.kind = TripOutcome::Kind::Combo;
  o.name = kind;
  o.value = points;
  o.guest = d_.curGuestNum;
  d_.Report(o);
}

void TripScore::WinEffect() {
  if (PlayerEffect* fx = d_.pe.get()) fx->ControlOnceEffect(Constant::eff_win, false, Vector3::zero(), 1);
}

void TripScore::Bonus(int32_t& times, int32_t& total, const char* kind) {
  const int32_t points = DrawBonus();
  // Both references are fields of the run's counters. A stunt whose points came to 0 still counts
  // here and still shows its combo.
  times += 1;
  total += points;
  Combo(ComboText(points, kind), kind, static_cast<float>(points));
}

void TripScore::DealCrazyThrough() {
  DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  Bonus(run.crazyThroughTime, run.crazyThrough, "ct");
  PlayHiEffect();
}

void TripScore::DealCrazyPick() {
  DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  run.crazyPickTime += 1;
  run.crazyPick += 1;
  Combo(ComboText(1, "cp"), "cp", 1.0f);
  // The gold has just been added to the player's balance: the HUD's coin counter shows the new
  // one (it is the balance the menus show, whole amounts without decimals).
  char coins[32];
  std::snprintf(coins, sizeof coins, "%.7g", static_cast<double>(PlayerPersistentData::Instance().Coins()));
  d_.Send(Constant::MsgType::GameCoin, coins);
  WinEffect();
  PlayHiEffect();
  SoundManager::Get().PlayClip(Constant::reachcoin, false, 1.0f);
}

void TripScore::DealCrazyCrash(int32_t carType) {
  DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  Bonus(run.crazyCrashTime, run.crazyCrash, "cc");
  WinEffect();
  PlayHiEffect();
  SoundManager::Get().PlayClip(Constant::ad_crash, false, 1.0f);
  // A car of another type counts as a crash but in neither of these two counters.
  if (carType == static_cast<int32_t>(Constant::HitFlyCarType::SmallCar)) run.hitSmallCarFlyTimes += 1;
  if (carType == static_cast<int32_t>(Constant::HitFlyCarType::BigCar)) run.hitBigCarFlyTimes += 1;
}

void TripScore::DealCrazyStop() {
  DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  const int32_t points = Random::Range(3, 7);
  run.crazyStopTime += 1;
  run.crazyStop += points;
  // Whole points without decimals, such as "5&cs", where ComboText would give "5.00&cs".
  Combo(std::to_string(points) + "&cs", "cs", static_cast<float>(points));
  PlayHiEffect();
}

void TripScore::Cheer(const PlayerPassenger& p) {
  // Into a name kept from cheer to cheer (longer than a short string's own room).
  CheerClipInto(cheerClip_, p.sex, Random::Range(1, 10));
  SoundManager::Get().PlayClip(cheerClip_, false, 1.0f);
}

// On the crush stage the driver and each rider present cheer, whatever the taxi's state, and each
// rider draws a clip of its own. Elsewhere an idle taxi stays quiet.
void TripScore::PlayHiEffect() {
  PlayerPerson* driver = d_.m_playerPerson.get();
  if (GlobalStaticData::IsCrysh()) {
    if (driver) driver->Success();
    for (auto& rider : d_.m_cryshPassengers) {
      if (PlayerPassenger* p = rider.get()) {
        p->Success();
        Cheer(*p);
      }
    }
    return;
  }
  if (d_.taxiState == Constant::TaxiState::Idel) return;
  PlayerPassenger* p = d_.m_passenger.get();
  // A success animation still playing holds the driver back too, so stunts in quick succession
  // neither restart it nor pile up cheer clips.
  if (p && p->IsPlaySuccess()) return;
  if (driver) driver->Success();
  // Without a passenger (no template, or it left through its own animation) only the driver cheers.
  if (p) {
    p->Success();
    Cheer(*p);
  }
}

void TripScore::PlayDriftEffect() {
  if (!d_.isInputDrift) return;
  if (PlayerPerson* driver = d_.m_playerPerson.get()) driver->Drift(d_.isDraftingLeft);
  if (!GlobalStaticData::IsCrysh()) {
    if (PlayerPassenger* p = d_.m_passenger.get()) p->TurnLeftOrRight(d_.isDraftingLeft);
  }
}

}  // namespace fr
