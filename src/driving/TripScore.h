#pragma once
#include <cstdint>
#include <string>

namespace fr {

class PlayerDrive;
class PlayerPassenger;

// The taxi's bonuses: each stunt (a lane change past a car ahead, a coin, a car sent flying, the
// stop at the end) adds to the run's counters, shows as a combo and makes the riders cheer. The
// counters run in every mode; the points grow with the stage's number and the combo count.
//
// Every random draw comes from the game's seeded source, so a replay with the same seed scores
// the same.
class TripScore {
 public:
  explicit TripScore(PlayerDrive& drive) : d_(drive) { cheerClip_.reserve(32); }

  // Points of a through or crash bonus with combo count `comboCount` on stage `stageLevel`, `r`
  // in [0, 0.1): the whole part of (1 + r) x (comboCount + 1) x 0.1 x (stageLevel x 0.1 + 1);
  // 0 from stage 1000 on (the tutorial).
  static int32_t BonusPoints(int32_t comboCount, int32_t stageLevel, float r);
  // The level the bonuses of the current stage are worked out at: the stage's own number, but
  // the crush stage (numbered past 1000, where the points would be 0) scores as a side mission
  // does, so every car it sends flying pays.
  static int32_t ScoreLevel(bool crush, int32_t stageLevel);
  static constexpr int32_t kCrushScoreLevel = 100;
  // The cheer clip of a passenger of `sex` (1 man, else woman) with number `n`.
  static std::string CheerClip(int32_t sex, int32_t n);
  static void CheerClipInto(std::string& out, int32_t sex, int32_t n);
  // A combo text: the points with two decimals, then "&" and the kind.
  static std::string ComboText(int32_t points, const char* kind);

  void DealCrazyThrough();
  void DealCrazyPick();
  void DealCrazyCrash(int32_t carType);
  void DealCrazyStop();
  void PlayHiEffect();
  void PlayDriftEffect();

 private:
  int32_t DrawBonus() const;
  // Draws the points of a through or crash bonus, counts it and shows its combo.
  void Bonus(int32_t& times, int32_t& total, const char* kind);
  void Combo(const std::string& text, const char* kind, float points);
  void Cheer(const PlayerPassenger& p);
  void WinEffect();

  PlayerDrive& d_;
  std::string cheerClip_;
};

}  // namespace fr
