#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Constant.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

template <class T>
class Reflector;
class UIGuidePanel;

// The tutorial's keeper. The main lessons are one line of steps (0 .. 20, 21 meaning all done),
// saved in the profile as "guide" after every step; the turn-back lesson has its own progress
// ("guideTurnBack": 0 not shown, 1 and 2 its two steps on screen, 3 done).
//
// A step is shown by the overlay (UIGuidePanel, made from "Demo1_UIFramework/GuidePanelTest"):
// while it is up the game is paused and `GlobalStaticData::isShowGuide` is set, which is what
// the taxi's tutorial locks read. The taxi, the menus and the overlay's own buttons call in
// here; nothing is polled.
class GuideManager : public Behaviour {
 public:
  static constexpr int32_t kFirstStep = 0;
  static constexpr int32_t kDoneStep = 21;  // past the crush-stage lesson: the tutorial is over
  static constexpr const char* kOverlayPath = "Demo1_UIFramework/GuidePanelTest";

  // What the guide did, for the event stream of scripted runs and for tests.
  struct Report {
    std::string what;    // "show", "done" or "skip"
    int32_t step = 0;    // the main step, or the turn-back step when `special`
    bool special = false;
    std::string detail;  // what is shown ("speech", "finger zuo", ...) or why a follow-up was skipped
    std::string highlight;  // the name of the copied element, if any
    int32_t copyParts = 0;  // pictures and words the copy draws (0: the player sees an empty copy)
    // The event-stream line: {"event":"guide","step":N,"phase":...,"detail":...,"highlight":...,
    // "copyParts":...}
    nlohmann::json Line() const;
  };
  static inline std::function<void(const Report&)> onReport;

  // The overlay on screen, or none.
  Ref<GameObject> mask;

  static GuideManager* Instance();
  // The saved main step, read as the nearest step of 0 .. 21 when the profile holds another.
  static int32_t CurrentStep();
  // The tutorial stage ended with driving lessons still to come (the taxi left the lessons' road,
  // or the clock ran out on a later day): where the lessons go on, as the next launch would take
  // them up. True when the driving lesson starts again from its first step on the tutorial stage;
  // false for the menus (a missed nitro lesson counts as done there, and the stage lesson is next).
  // Saves the profile when it moves the step.
  static bool ResumeDrivingLessons();

  // Shows main step `step` if it is the saved one; `cloneObj` is the element to highlight.
  // `cloneObj1` is shown as a second, plain copy.
  void TriggerGuideStart(Constant::GuideStep step, GameObject* cloneObj, GameObject* cloneObj1);
  // The player made the move that `step` teaches.
  void TriggerGuideOver(Constant::GuideStep step);
  // Ends the shown main step and starts the next one where it follows at once.
  void NextGuide();

  void TriggerGuideStartForSpecial(Constant::GuideStepSpecial step);
  void NextGuideForSpecial(int32_t step);
  void TriggerGuideOverForSpecial(Constant::GuideStepSpecial step);

  // Makes the overlay over the current screen and returns it (none when its template cannot be
  // read: the step is then not shown and the game goes on unpaused).
  UIGuidePanel* ShowGuidePanel(bool isSpecial);
  UIGuidePanel* Overlay() const;

  // The menu scene has shown its first panel: starts the lesson the saved step belongs to.
  static void ResumeInMenu();

  void Awake() override;
  void OnDestroy() override;

  static void Reflect(Reflector<GuideManager>& r);

 private:
  void CloseOverlay();
  void StartFollowUp(int32_t step);
  void Highlight(UIGuidePanel* panel, int32_t step, GameObject* cloneObj, GameObject* cloneObj1);
  void ReportShown(int32_t step, bool special, GameObject* highlighted);
};

}  // namespace fr
