#include "platform/waypoints/WaypointMover.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/waypoints/WaypointPath.h"

namespace fr {

void WaypointMover::Reflect(Reflector<WaypointMover>& r) {
  r.Field("path", &WaypointMover::path)
      .Field("startAutomatically", &WaypointMover::startAutomatically)
      .Field("speed", &WaypointMover::speed)
      .Field("startWaypoint", &WaypointMover::startWaypoint)
      .Field("closedLoop", &WaypointMover::closedLoop)
      .Method("StartMoving", &WaypointMover::StartMoving)
      .Method("Pause", &WaypointMover::Pause)
      .Method("Resume", &WaypointMover::Resume)
      .Method("Stop", &WaypointMover::Stop);
}

FR_REGISTER(WaypointMover, Component);

void WaypointMover::Start() {
  if (startAutomatically && state_ == State::Idle) StartMoving();
}

void WaypointMover::StartMoving() {
  if (state_ == State::Stopped) return;
  WaypointPath* p = path.get();
  const int n = p ? p->waypointCount() : 0;
  if (n == 0) {
    Log::Warning("WaypointMover on " + name() + ": " + (p ? "path " + p->name() + " has no waypoints" : "no path") +
                 ", not moving");
    return;
  }
  int start = startWaypoint % n;
  if (start < 0) start += n;
  // On an open path the last waypoint leads nowhere: begin the round again at once.
  if (!closedLoop && start == n - 1 && n > 1) start = 0;
  target_ = (start + 1) % n;
  onPath_ = p->WaypointPosition(start);
  transform()->SetPosition(onPath_);
  Face(p->WaypointPosition(target_) - p->WaypointPosition(start));
  state_ = State::Moving;
}

void WaypointMover::Pause() {
  if (state_ == State::Moving) state_ = State::Paused;
}

void WaypointMover::Resume() {
  if (state_ == State::Paused) {
    state_ = State::Moving;
  } else if (state_ == State::Idle) {
    StartMoving();
  }
}

void WaypointMover::Stop() { state_ = State::Stopped; }

void WaypointMover::Remove() {
  Stop();
  Destroy(this);
}

void WaypointMover::OnDestroy() { state_ = State::Stopped; }

void WaypointMover::Face(const Vector3& direction) {
  if (direction.sqrMagnitude() < 1e-10f) return;
  transform()->SetRotation(Quaternion::LookRotation(direction, Vector3::up()));
}

void WaypointMover::Update() {
  if (state_ != State::Moving) return;
  WaypointPath* p = path.get();
  if (!p) {
    Log::Warning("WaypointMover on " + name() + ": its path is gone, stopping");
    state_ = State::Stopped;
    return;
  }
  const int n = p->waypointCount();
  if (n < 2) return;
  target_ %= n;
  float remaining = speed * Time::deltaTime();
  if (!(remaining > 0.0f)) return;
  // From the mover's own place on the path: what else moves the object in between (a ground
  // snap that lowers it onto the road below its waypoints) must not hold it back.
  Vector3 pos = onPath_;
  // Each pass reaches at most one waypoint; bounding the passes keeps a path whose waypoints
  // all coincide (a loop of length zero) from spinning for ever.
  for (int pass = 0; pass <= n && remaining > 0.0f; ++pass) {
    const Vector3 goal = p->WaypointPosition(target_);
    const Vector3 d = goal - pos;
    const float dist = d.magnitude();
    if (dist > remaining) {
      pos += d * (remaining / dist);
      remaining = 0.0f;
      break;
    }
    pos = goal;
    remaining -= dist;
    if (target_ == n - 1 && !closedLoop) {
      pos = p->WaypointPosition(0);
      target_ = 1;
    } else {
      target_ = (target_ + 1) % n;
    }
  }
  onPath_ = pos;
  transform()->SetPosition(pos);
  const int from = (target_ + n - 1) % n;
  Face(p->WaypointPosition(target_) - p->WaypointPosition(from));
}

}  // namespace fr
