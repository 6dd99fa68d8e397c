#pragma once
#include <cstdint>

#include "ui/UIPanelType.h"

namespace fr {

class ConfigStage;
class PlayerDrive;

// The sequence that closes each trip and then the stage: arrival or time-out, slow-motion braking,
// the stop, then either the next passenger and a new boost or the end of the stage with its
// score, quests and save. Each step is a delayed call by name in scaled game time, so the chain
// slows with the slow motion it starts.
//
// Invariant: a trip ends once. An arrival or time-out reaching a taxi that has already stopped is
// ignored, so the clock running out during an arrival (or a braking taxi sliding into the
// destination after a time-out) cannot end the trip twice.
class TripChain {
 public:
  explicit TripChain(PlayerDrive& drive) : d_(drive) {}

  // Passengers of a stage: its guest_num, 1 when that is not a whole number from 1 on.
  static int32_t GuestCount(const ConfigStage* stage);

  void ArriveDestination();
  void TimeOver();
  void PlayStopEffect();
  void ReBoost();
  void ReBoostCamera();
  void DealGameOver();
  // Game time scale, with the physics step following it (50 steps per second of game time).
  void SetTimeScale(float timeScale);
  // The scene ends: the arrival's looping sound must not play on into the next one.
  void StopSounds();

 private:
  // Whether the markers of trip `guest` (0-based) exist; logs the ones that do not.
  bool HasTripMarkers(int32_t guest) const;
  void BackFromBrakePanel();
  // Pushes `type` on the scene's panel stack (`replace`: in place of the current panel). False,
  // with nothing changed, in a scene without a canvas (no panels to show) or when the panel has
  // no template to be made from.
  static bool ShowPanel(UIPanelType type, bool replace);

  PlayerDrive& d_;
  bool brakePanel_ = false;   // the brake panel is the current panel
  bool momentSound_ = false;  // the arrival's slow-motion sound was started and not stopped
};

}  // namespace fr
