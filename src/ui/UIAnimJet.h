#pragma once
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenHandle.h"

namespace fr {

class Animation;
class Transform;

// The nitro jet of the HUD while the gauge is full: the jet clip and a one-second shake of the
// boost icon take turns. The clip calls JetEnd at the end of each cycle; the shake's end starts
// the clip again. Both only act while the jet is on, so stopping it between the two ends it.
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
