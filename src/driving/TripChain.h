#pragma once
#include <cstdint>

#include "ui/UIPanelType.h"

namespace fr {

class ConfigStage;
class PlayerDrive;

// The end of each trip and of the stage. A stage chains its passengers: the taxi arrives (or the
// clock runs out), brakes in slow motion, the stop effect plays, and then either the next
// passenger boards where the taxi stands and it boosts off again, or the stage is over: the run
// is scored, the quests advance, a won stage is marked and the profile is saved.
//
// Every step after the arrival is a delayed call on the taxi's controller, by name, in scaled
// game time (0.4 s of braking at a time scale of 0.2 is 2 s of real time).
//
// A trip ends once: an arrival or time-out while the taxi is already stopped (state Idel) does
// nothing, so a countdown running out during the arrival's slow motion, or the braking taxi
// sliding into the destination after a time-out, cannot end it a second time.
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
