#pragma once
#include <cstdint>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

class GameObject;

// The platform's back key (Escape on the desktop): one step back on the panel stack, or, with
// nothing to go back to, press twice within a second to quit (the first press shows a hint).
//
// The pause and settings panels have their own back handler ("BtnBackClick", which also lifts
// the pause); the key runs it instead of popping them behind its back. Over the game-over and
// brake panels the key does nothing: those screens leave only through their own buttons.
// The one-second window runs on real time, so a paused or slowed game cannot stretch it.
class AndroidEventListener : public Behaviour {
 public:
  static constexpr const char* kHintTemplate = "Prefabs/UI/BackHint";
  static constexpr float kResetSeconds = 1.0f;

  // At first the hint template's path; after Start the hint shown on screen (may be null
  // when the template cannot be had: the key still works, without a hint).
  Ref<GameObject> hintLableObject;
  int32_t mEscapeTimes = 0;

  void Start() override;
  void Update() override;

  // One back-key press, as Update runs it when the key went down.
  void OnBackKey();
  void ShowHint();
  void ResetTimes();

  static void Reflect(Reflector<AndroidEventListener>& r);

 private:
  float resetAt_ = -1.0f;  // unscaled time at which the count lapses; < 0 when none is due
};

}  // namespace fr
