#include "driving/FlightPhase.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"

namespace fr {

float FlightPhase::NoseComponent(const Quaternion& q) {
  const Vector3 fwd = q * Vector3::forward();
  if (fwd.x == 0.0f && fwd.z == 0.0f) return q.x;  // straight up or down: no heading to take out
  const float heading = std::atan2(fwd.x, fwd.z) * Mathf::Rad2Deg;
  const Quaternion level = Quaternion::Euler(0.0f, -heading, 0.0f) * q;
  // q and -q are the same rotation; facing about -z the product can come out on the far side,
  // which would read a nose up as a nose down.
  return level.w < 0.0f ? -level.x : level.x;
}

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
    // How far the nose is up is read off the rotation with the heading taken out: the raw x
    // component shrinks with the heading (to nothing facing -z), and the climb then never saw
    // its limit and went on lifting the nose to 26 degrees and more. Facing +z the two agree,
    // and the nose stops near 10 degrees on every heading.
    const float nose = NoseComponent(q) * 360.0f;
    if (upAngle_ < 0.0f && upAngle_ < nose) {
      body.SetRotation(q * Quaternion::Euler(steps.pitchUp, 0.0f, 0.0f));
      if (nose <= 0.0f && nose <= upAngle_) upAngle_ = 0;
      if (nose >= 0.0f && nose >= std::fabs(upAngle_)) upAngle_ = 0;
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
