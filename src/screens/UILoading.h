#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "core/ConfigClass.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace fr {

class Image;
class Text;
class Transform;

// The first screen of every launch (scene "LoadingScene"): reads the four configuration tables
// and the profile while its bar fills, then decides where the game goes: into the tutorial map
// with stage "10000" while the driving lesson is not done, else to the menus; and loads
// "Splash", which loads that scene.
//
// The work goes in steps, one or more frames each, so the bar moves as it is done: the four
// tables read one after another (car, quest, stage, npc line), then the lookup tables filled,
// then the profile loaded. A table that cannot be read stops the loading with a message on the
// screen (the reason is in the log).
class UILoading : public Behaviour {
 public:
  // The first loading screen made; a later one does not replace it.
  static inline UILoading* singleton = nullptr;

  Text* loadingText = nullptr;
  Image* loadingImage = nullptr;
  Transform* tCircle = nullptr;
  Image* light = nullptr;

  static constexpr int32_t kSteps = 6;  // four reads, the lookup tables, the profile

  std::map<std::string, ConfigList> dic;  // file name -> records read
  int32_t totalStep = 0;                  // steps started
  int32_t loadStep = 0;                   // steps started and not yet done
  bool bLoaded = false;                   // tables filled and profile loaded

  bool handedOff() const { return handedOff_; }
  bool failed() const { return failed_; }
  // The bar's share, 0 to 1: the steps done out of all of them.
  float progress() const;
  Routine LoadInSteps();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Reflect(Reflector<UILoading>& r);

 private:
  void ShowProgress(float fill);
  void HandOff();

  int32_t stepsDone_ = 0;
  bool shownFull_ = false;
  bool handedOff_ = false;
  bool failed_ = false;
};

}  // namespace fr
