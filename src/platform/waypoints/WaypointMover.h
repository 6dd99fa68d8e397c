#pragma once
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

template <class T>
class Reflector;
class WaypointPath;

// Walks its object along a waypoint path at a constant speed (world units per second of scaled
// frame time), waypoint after waypoint in child order, facing the way it goes, round and round.
// Movement is by transform in Update: agents on the path are moved, not simulated. The mover
// keeps its own place on the path, so code that also moves the object (a ground snap, say) does
// not slow or hold it; each frame the object is put back on the path, then that code may adjust.
//
// Life: Idle until StartMoving (or Start, when `startAutomatically`), which puts the object on
// the start waypoint; Pause holds it where it is until Resume; Stop ends the movement for good
// (nothing restarts it), and so does destroying the mover. Remove does both at once.
class WaypointMover : public Component {
 public:
  enum class State { Idle, Moving, Paused, Stopped };

  Ref<WaypointPath> path;
  bool startAutomatically = false;
  float speed = 5.0f;
  // Where StartMoving puts the object; taken modulo the waypoint count.
  int startWaypoint = 0;
  // At the last waypoint: true travels on to the first (a circuit), false jumps back to it.
  bool closedLoop = true;

  void StartMoving();
  void Pause();
  // Continues a paused movement; on a mover that never started, starts it.
  void Resume();
  void Stop();
  // Stops now and destroys the mover at the end of the frame.
  void Remove();

  State state() const { return state_; }
  bool isMoving() const { return state_ == State::Moving; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  // The waypoint the object is heading for.
  int targetWaypoint() const { return target_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Reflect(Reflector<WaypointMover>& r);

 private:
  void Face(const Vector3& direction);

  State state_ = State::Idle;
  int target_ = 0;
  Vector3 onPath_;  // where the mover is on its path
};

}  // namespace fr
