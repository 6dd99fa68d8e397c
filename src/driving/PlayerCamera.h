#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace fr {

class PlayerDrive;
class TaxiEngine;
class Rigidbody;

// The chase camera. Normally it trails the taxi, easing toward a spot set by the taxi's heading,
// drift and speed, so the view leans into a drift and pulls back with speed without ever
// snapping. The controller switches it into fixed set-up views (boarding, turn-back, re-boost,
// time-out, shake) and back; it never moves the taxi.
class PlayerCamera : public Behaviour {
 public:
  Transform* target = nullptr;
  float distance = 4;
  float height = 3.5f;
  float lookAtHeight = 0.5f;
  float heightDamping = 100;
  float rotationDamping = 2;
  bool lookLeft = false, lookRight = false, lookBack = false, lookAround = false, noRotate = false;
  bool distanceBasedOnVelocity = true;
  float distanceZoomSpeed = 5;
  float distanceMultiplier = 0.05f;
  float driftAngle = 0;
  float shakeTime = 0.1f;
  float shakeDis = 1;
  bool isConnect = false;  // the chase runs only while true (the controller sets it at the boost)
  // The close views of the start and the re-boost (their offsets and distances) are laid out for
  // a car about a third of our taxi's size: at 1 they would put the camera in the taxi's roof.
  float waitViewScale = 3;

  static void Reflect(Reflector<PlayerCamera>& r);

  void Start() override;
  void LateUpdate() override;

  // The close side view of the start, at once (the controller shows it as the taxi is placed,
  // so the first frames do not look out of the taxi's inside).
  void ShowWaitView();
  void TaxiWait();
  void TaxiWaitComplate();
  void BeginAround();
  void TaxiReBoost();
  void BeginConnect() { isConnect = true; }
  void InputDrift();
  void CancelDrift() { driftAngle = 0; }
  void TurnBack();
  void TurnBackComplate() { noRotate = false; }
  void Fail();
  void FailCallback();
  void Shake();

  bool isShaking() const { return bIsShaking; }
  float wantedYaw() const { return wantedRotationAngle; }

 private:
  void FindTarget();
  void ChaseCamera(float dt);
  void DoAround(float dt);
  float BodyYaw() const;
  void PlaceBehind(float yaw, float dist, float up);
  // The taxi's transform while the taxi lives, else null.
  Transform* Target() const { return targetObj ? target : nullptr; }

  // The taxi may be destroyed under the camera (a replay, a test): held weakly.
  Ref<GameObject> targetObj;
  Ref<PlayerDrive> playerDrive;
  Ref<TaxiEngine> engine;
  Ref<Rigidbody> rigid;
  float currentDistance = 0;
  float wantedRotationAngle = 0;
  float wantedHeight = 0;
  float currentRotationAngle = 45;
  float currentHeight = 0;
  Vector3 wantedPosition;
  float positionY = 2.5f;
  float positionY1 = 0.7f;
  float positionX = 1.2f;
  Quaternion currentRotation;
  float rotateSpeed = 500;
  float rotateX = 0;
  float targetHeight = 0;
  float targetdis = 0;
  bool bIsShaking = false;
};

}  // namespace fr
