#include "driving/FlightPhase.h"

#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"

namespace fr {

bool FlightPhase::Begin(Rigidbody* body, float topHeight) {
  if (flying_) return false;
  flying_ = true;
  if (body) {
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    // The climb and the level phase set the height by hand; gravity comes back when they end.
    body->SetUseGravity(false);
  }
  upAngle_ = -30;
  upMaxHeight_ = topHeight;
  return true;
}

bool FlightPhase::Step(Rigidbody& body, float dt, const Steps& steps) {
  if (!flying_) return false;
  const Quaternion q = body.rotation();
  // The climb and the level phase hold the height by hand; no fall speed may build up
  // meanwhile, or the taxi would drop at once, and fast, when the flight ends.
  auto holdHeight = [&body](float y) {
    const Vector3 p = body.position();
    body.SetPosition({p.x, y, p.z});
    Vector3 v = body.velocity();
    v.y = 0;
    body.SetVelocity(v);
  };
  // The nose turns about the body's own cross axis and nothing else: the heading and the roll
  // the taxi took off with stay until it lands (a yaw step each physics step spun it by up to 65
  // degrees in the air, depending on its heading, and it came down sideways).
  if (forwardTime_ == 0.0f && upMaxHeight_ > 0.0f) {
    if (upAngle_ < 0.0f && upAngle_ < q.x * 360.0f) {
      body.SetRotation(q * Quaternion::Euler(steps.pitchUp, 0.0f, 0.0f));
      if (q.x <= 0.0f && q.x * 360.0f <= upAngle_) upAngle_ = 0;
      if (q.x >= 0.0f && q.x * 360.0f >= std::fabs(upAngle_)) upAngle_ = 0;
    }
    holdHeight(body.position().y + steps.climb);
    if (body.position().y >= upMaxHeight_) {
      forwardTime_ = 1;
      forwardHeight_ = body.position().y;
      upMaxHeight_ = 0;
    }
  } else if (forwardTime_ > 0.0f) {
    forwardTickTime_ += dt;
    const float pitch = body.rotation().eulerAngles().x;
    if (pitch > 270.0f && pitch < 360.0f) body.SetRotation(q * Quaternion::Euler(steps.pitchDown, 0.0f, 0.0f));
    holdHeight(forwardHeight_);
    if (forwardTickTime_ >= forwardTime_) return true;
  }
  return false;
}

void FlightPhase::End(Rigidbody* body) {
  if (body) {
    body->SetConstraints(RigidbodyConstraints::None);
    body->SetUseGravity(true);
  }
  upMaxHeight_ = 0;
  upAngle_ = 0;
  forwardTime_ = 0;
  forwardHeight_ = 0;
}

}  // namespace fr
