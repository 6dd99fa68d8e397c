#pragma once
#include <string>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

template <class T>
class Reflector;
class Animation;

// The driver, on the scene object "Driver": waits and picks up at the seat `driverPos`, leans
// into lane changes and drifts, cheers, fails and waves goodbye, all as clips of its animation
// player played by name. Clips start at their normal speed whatever pose an earlier clip held.
// The end of "man_cheer" asks the taxi's controller to replay its drift lean (PlayDriftEffect).
class PlayerPerson : public Behaviour {
 public:
  Vector3 driverPos;  // the driver's seat in the taxi model (scene value)

  void Awake() override;
  void Start() override;

  void Waiting();
  void Pickup(float isDelta);
  void DeltaPickup();
  void Drift(bool isLeft);
  void DriftComplate(bool isLeft);
  // Holds the pose of the last drift clip (called by that clip's events).
  void HoldDrift();
  void ChangeLine(bool isLeft);
  void ChangeLineComplete(bool isLeft);
  void Success();
  void Fail();
  void Byebye(float dalte);
  void DalteByebye();
  void SuccessCallBack();

  const std::string& lastDriftClip() const { return animName; }
  static void Reflect(Reflector<PlayerPerson>& r);

 private:
  void Play(const std::string& clip, float speed = 1.0f);

  Ref<Animation> animation;
  std::string animName;  // the clip of the last drift
};

}  // namespace fr
