/*
 * Moves the camera behind the taxi each frame and cuts to staged views around it. LateUpdate eases
 * height and distance, then ChaseCamera eases yaw and places the camera. The staged views clear
 * isConnect, which stops LateUpdate so that their placement holds; BeginAround sets it again and
 * lets the chase carry on from there. The look flags and the sweep only change the wanted yaw,
 * which the next frame eases toward.
 */
#include "driving/PlayerCamera.h"

#include <cmath>

#include "core/GlobalStaticData.h"
#include "driving/PlayerDrive.h"
#include "driving/TaxiEngine.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "world/SampleMeshHeight.h"

namespace fr {

FR_REGISTER(PlayerCamera, Behaviour);

void PlayerCamera::Reflect(Reflector<PlayerCamera>& r) {
  // The strings given to Invoke further down repeat method names registered here, so a rename has
  // to change both, odd spellings included.
  r.Field("target", &PlayerCamera::target)
      .Field("distance", &PlayerCamera::distance)
      .Field("height", &PlayerCamera::height)
      .Field("lookAtHeight", &PlayerCamera::lookAtHeight)
      .Field("heightDamping", &PlayerCamera::heightDamping)
      .Field("rotationDamping", &PlayerCamera::rotationDamping)
      .Field("lookLeft", &PlayerCamera::lookLeft)
      .Field("lookRight", &PlayerCamera::lookRight)
      .Field("lookBack", &PlayerCamera::lookBack)
      .Field("lookAround", &PlayerCamera::lookAround)
      .Field("noRotate", &PlayerCamera::noRotate)
      .Field("distanceBasedOnVelocity", &PlayerCamera::distanceBasedOnVelocity)
      .Field("distanceZoomSpeed", &PlayerCamera::distanceZoomSpeed)
      .Field("distanceMultiplier", &PlayerCamera::distanceMultiplier)
      .Field("driftAngle", &PlayerCamera::driftAngle)
      .Field("shakeTime", &PlayerCamera::shakeTime)
      .Field("shakeDis", &PlayerCamera::shakeDis)
      .Field("waitViewScale", &PlayerCamera::waitViewScale)
      .Method("TaxiWait", &PlayerCamera::TaxiWait)
      .Method("TaxiWaitComplate", &PlayerCamera::TaxiWaitComplate)
      .Method("BeginAround", &PlayerCamera::BeginAround)
      .Method("TaxiReBoost", &PlayerCamera::TaxiReBoost)
      .Method("BeginConnect", &PlayerCamera::BeginConnect)
      .Method("InputDrift", &PlayerCamera::InputDrift)
      .Method("CancelDrift", &PlayerCamera::CancelDrift)
      .Method("TurnBack", &PlayerCamera::TurnBack)
      .Method("TurnBackComplate", &PlayerCamera::TurnBackComplate)
      .Method("Fail", &PlayerCamera::Fail)
      .Method("FailCallback", &PlayerCamera::FailCallback)
      .Method("Shake", &PlayerCamera::Shake);
}

// The eased height and distance begin at their own targets, so the view does not drift until
// something changes a target.
void PlayerCamera::Start() {
  FindTarget();
  targetHeight = height;
  targetdis = distance;
}

void PlayerCamera::FindTarget() {
  if (GameObject* player = GameObject::FindWithTag("Player")) {
    target = player->transform();
    targetObj = player;
    rigid = player->GetComponent<Rigidbody>();
    playerDrive = player->GetComponent<PlayerDrive>();
    engine = player->GetComponent<TaxiEngine>();
  } else if (target) {
    // Without a tagged player the preset target is kept, but the body, drive and engine pointers
    // are not looked up; their users check for null.
    targetObj = target->gameObject();
  }
}

float PlayerCamera::BodyYaw() const {
  if (rigid) return rigid->rotation().eulerAngles().y;
  return Target() ? Target()->eulerAngles().y : 0.0f;
}

void PlayerCamera::LateUpdate() {
  if (!isConnect || GlobalStaticData::isPause || !Target()) return;
  const float dt = Time::deltaTime();
  // Each frame closes a share of the gap: at dt 0.02 a height of 3 with target 2 becomes 2.9.
  height = Mathf::Lerp(height, targetHeight, dt * 5.0f);
  distance = Mathf::Lerp(distance, targetdis, heightDamping * dt);
  ChaseCamera(dt);
}

// Height and yaw are eased from the camera's actual pose, so a chase resumed after a staged view
// glides out of it instead of jumping. The caller must have checked the target.
void PlayerCamera::ChaseCamera(float dt) {
  Transform* cam = transform();
  const Vector3 taxi = target->position();
  const float bodyYaw = BodyYaw();
  wantedHeight = taxi.y + height;
  currentHeight = cam->position().y;
  currentRotationAngle = cam->eulerAngles().y;
  // While a view flag or noRotate is on, the wanted yaw is left as last set rather than following
  // the body.
  if (!lookLeft && !lookRight && !lookBack && !lookAround && !noRotate) {
    wantedRotationAngle = bodyYaw;
    // In a drift the view stays within 20 degrees of the road direction.
    const float drift = engine ? engine->drifAngle : 0.0f;
    // With the body at 90 and a drift of 50 the wanted yaw is 60; a drift of -50 gives 120.
    if (drift > 20.0f) wantedRotationAngle = bodyYaw - (drift - 20.0f);
    if (drift < -20.0f) wantedRotationAngle = bodyYaw - (drift + 20.0f);
  }
  currentRotationAngle = Mathf::LerpAngle(currentRotationAngle, wantedRotationAngle, dt * rotationDamping);
  currentHeight = Mathf::Lerp(currentHeight, wantedHeight, heightDamping * dt);
  float wantedDistance = distance;
  if (distanceBasedOnVelocity && rigid) wantedDistance += rigid->velocity().magnitude() * distanceMultiplier;
  currentDistance = Mathf::Lerp(currentDistance, wantedDistance, distanceZoomSpeed * dt);
  currentRotation = Quaternion::Euler(0, currentRotationAngle, 0);
  // View overrides; they steer the next frame's yaw.
  if (lookLeft) rotateX = -90;
  if (lookRight) rotateX = 90;
  if (lookBack) rotateX = 180;
  // The tests above overwrite each other, so back wins over right and right over left.
  if (lookLeft || lookRight || lookBack) wantedRotationAngle = bodyYaw + rotateX;
  if (lookAround) DoAround(dt);
  wantedPosition = {taxi.x, currentHeight, taxi.z};
  cam->SetPosition(wantedPosition - currentRotation * Vector3::forward() * currentDistance);
  // Aiming during a shake would overwrite the rotation the tween is punching.
  if (!bIsShaking) cam->LookAt(taxi + Vector3(0, lookAtHeight, 0));
}

// Sweeps the wanted yaw round the taxi until rotateX reaches 360, then hands the yaw back to the
// normal chase. The sweep starts from whatever rotateX holds: after TaxiWaitComplate that is 90,
// leaving 270 degrees to go.
void PlayerCamera::DoAround(float dt) {
  rotateX += dt * rotateSpeed;
  wantedRotationAngle = std::fmod(BodyYaw() + rotateX, 360.0f);
  if (rotateX >= 360.0f) {
    lookAround = false;
    distanceMultiplier = 0.1f;
    rotateX = 0;
  }
}

void PlayerCamera::PlaceBehind(float yaw, float dist, float up) {
  const Vector3 taxi = target->position();
  // Storing the distance lets ChaseCamera ease on from this placement.
  currentDistance = dist;
  wantedPosition = taxi + Vector3(0, up, 0);
  currentRotation = Quaternion::Euler(0, yaw, 0);
  transform()->SetPosition(wantedPosition - currentRotation * Vector3::forward() * dist);
  transform()->LookAt(taxi + Vector3(0, lookAtHeight, 0));
}

void PlayerCamera::ShowWaitView() {
  isConnect = false;
  if (!Target()) FindTarget();
  if (!Target()) return;
  const Vector3 taxi = target->position();
  float h = 0;
  if (playerDrive && playerDrive->meshHeight) h = playerDrive->meshHeight->SampleHeight(taxi);
  wantedPosition = {taxi.x, h + positionY, taxi.z};
  // The offsets run along the world axes, not the taxi's; the sign flips both with the half circle
  // the taxi faces, so yaw 90 gives a negative scale and yaw 270 a positive one.
  const float s = (BodyYaw() < 180.0f ? -1.0f : 1.0f) * waitViewScale;
  transform()->SetPosition(wantedPosition + Vector3(0, 0, 1) * positionY1 * s + Vector3(1, 0, 0) * positionX * s);
  transform()->LookAt(Vector3(taxi.x, h, taxi.z) + Vector3(0, lookAtHeight, 0));
}

void PlayerCamera::TaxiWait() {
  ShowWaitView();
  if (!Target()) return;
  // Both delays count from now, so the second view holds for 2 seconds before the sweep begins.
  Invoke("TaxiWaitComplate", 2.8f);
  Invoke("BeginAround", 4.8f);
}

void PlayerCamera::TaxiWaitComplate() {
  if (!Target()) return;
  PlaceBehind(BodyYaw() + 70.0f, 2.0f * waitViewScale, 2.0f);
  rotateX = 90;
}

void PlayerCamera::BeginAround() {
  // Left on, lookRight would put rotateX back to 90 every frame and the sweep would never finish.
  lookRight = false;
  lookAround = true;
  isConnect = true;
  // Only the eased value is set; targetHeight is untouched, so the camera moves from 3 back to it.
  height = 3;
}

void PlayerCamera::TaxiReBoost() {
  isConnect = false;
  if (!Target()) return;
  PlaceBehind(BodyYaw() + 30.0f, 1.5f * waitViewScale, 2.0f);
}

// Acts only between the drift input and the drift itself. ChaseCamera limits its yaw by the
// engine's drifAngle, not by this field.
void PlayerCamera::InputDrift() {
  if (playerDrive && playerDrive->isInputDrift && !playerDrive->isDrift) {
    driftAngle = playerDrive->isDraftingLeft ? 20.0f : -20.0f;
  }
}

void PlayerCamera::TurnBack() {
  // Holds the wanted yaw so the view does not swing round with the turning body.
  noRotate = true;
  Invoke("TurnBackComplate", 0.2f);
}

void PlayerCamera::Fail() { Invoke("FailCallback", 1.0f); }

void PlayerCamera::FailCallback() {
  // The chase keeps running: the yaw eases to 90 degrees left of the body's while LateUpdate
  // brings height and distance to 2.
  lookLeft = true;
  targetHeight = 2;
  targetdis = 2;
}

void PlayerCamera::Shake() {
  bIsShaking = true;
  Tween::PunchRotation(transform(), Vector3(shakeDis, 0, 0), shakeTime, 10, 1.0f).OnComplete([this] { bIsShaking = false; });
}

}  // namespace fr
