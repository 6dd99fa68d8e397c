#pragma once
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenHandle.h"

namespace fr {

class Animation;
class Transform;

// The HUD's nitro flame while the gauge is full: the flame clip and a short shake of the icon
// take turns, each one's end starting the other. Both ends check that the flame is still on, so
// stopping it at any moment stops the cycle rather than restarting it.
class UIAnimJet : public Behaviour {
 public:
  Transform* boost = nullptr;

  void PlayAnim();
  void StopAnim();
  void JetEnd();
  void ShakeEnd();
  bool playing() const { return isPlaying; }
  // Whether the jet clip is wanted now (the controller's "Jet" parameter).
  bool jet() const { return jet_; }

  void Start() override;

  static void Reflect(Reflector<UIAnimJet>& r);

 private:
  void SetJet(bool on);
  Animation* anim = nullptr;
  bool isPlaying = false;
  bool jet_ = false;
  TweenHandle tw;
};

}  // namespace fr
