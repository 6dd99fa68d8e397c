#pragma once
#include <cstdint>
#include <string>

#include "core/Constant.h"
#include "platform/scene/Object.h"

namespace fr {

class PlayerDrive;

// What the in-game HUD does for the stage when no HUD panel is on screen (headless runs): it
// keeps the mission countdown that the taxi starts with its first boost, extends by each further
// passenger's seconds and stops at the arrival, ends the run when it runs out (a time-out, or in
// the crush stage the end of the smashing), and keeps the combo count that the bonus points grow
// with, back to 0 when a combo's bar runs out.
class HeadlessHud {
 public:
  // Listens to the taxi's HUD messages until destroyed (or the taxi is).
  explicit HeadlessHud(PlayerDrive& drive);
  ~HeadlessHud();
  HeadlessHud(const HeadlessHud&) = delete;
  HeadlessHud& operator=(const HeadlessHud&) = delete;

  // Once a frame, after the world's updates, with the frame's game time.
  void Tick(float dt);
  bool timing() const { return isTiming_; }

 private:
  void OnMessage(Constant::MsgType type, const std::string& text);

  Ref<PlayerDrive> drive_;
  int token_ = 0;
  float timeLeft_ = 0;     // the stage time, set at the first Timing message
  bool isTiming_ = false;
  float comboBarLeft_ = 0;  // game seconds until the combo bar runs out
  bool comboShown_ = false;
};

}  // namespace fr
