#pragma once

namespace fr {

class Rigidbody;
struct Quaternion;

// A ramp jump, as the taxi engine runs it: a climb that lifts the body by a fixed step each
// physics step (nose up) to the ramp's top height, then a level phase that holds that height
// for a second while the nose comes down, then gravity again. The helper owns the flight's
// state and moves the body; the engine decides what else changes with it (the doubled driving
// force, the nitro ending).
//
// A flight is on from Begin until Land: End (the level phase is over, or the taxi touched
// down early) gives the body back to gravity but the flight stays on until the wheels are
// down, so a second ramp in mid-air is ignored.
class FlightPhase {
 public:
  struct Steps {
    float climb = 0.5f;      // height gained per physics step
    float pitchUp = -2;      // pitch per step while climbing (negative lifts the nose)
    float pitchDown = 0.2f;  // pitch per step in the level phase while the nose is up
  };

  // Takes off toward `topHeight`; false (and nothing changes) while a flight is on.
  bool Begin(Rigidbody* body, float topHeight);
  // One physics step of the climb or the level phase (`dt` the frame's time); true when the
  // level phase has run its time and the flight should end.
  bool Step(Rigidbody& body, float dt, const Steps& steps);
  // Gravity and free rotation back; the flight stays on until Land.
  void End(Rigidbody* body);
  // The wheels are down again.
  void Land() {
    flying_ = false;
    forwardTickTime_ = 0;
  }

  bool IsFlying() const { return flying_; }
  // The level phase's length (0 while climbing or after the end) and the time it has run.
  float ForwardTime() const { return forwardTime_; }
  float ForwardTickTime() const { return forwardTickTime_; }
  // The height the climb goes to (0 once it is reached).
  float UpMaxHeight() const { return upMaxHeight_; }
  // The x component of `q` with its heading about the vertical taken out: what the climb's
  // nose limit is measured in, the same for one pitch whichever way the taxi faces.
  static float NoseComponent(const Quaternion& q);

 private:
  bool flying_ = false;
  float upMaxHeight_ = 0;
  float upAngle_ = 0;
  float forwardTime_ = 0;
  float forwardTickTime_ = 0;
  float forwardHeight_ = 0;
};

}  // namespace fr
