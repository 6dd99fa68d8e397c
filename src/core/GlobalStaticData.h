#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfigCar.h"
#include "core/ConfigNpcLine.h"
#include "core/ConfigQuest.h"
#include "core/ConfigStage.h"
#include "core/DynamicStageInfo.h"
#include "core/OrderedMap.h"
#include "platform/scene/Component.h"

namespace fr {

// The state every scene shares for the whole run (lookup tables, the chosen stage, the scene to
// load next, the run's record, the pause and tutorial flags) and the small questions many
// screens and the taxi ask of it. All of it is static, because scenes come and go around it; the
// class is a component only so a scene file may name it, and its instance holds nothing.
//
// Layers above core (the alert panel, analytics) plug in as handlers, so core never includes
// them; with no handler set, ShowAlert and AnalyticsEvent only log.
class GlobalStaticData : public Behaviour {
 public:
  template <class T>
  using Table = OrderedMap<std::string, std::shared_ptr<T>>;
  // The text of an alert and the action of its confirm button (may be empty).
  using AlertHandler = std::function<void(const std::string& msg, std::function<void()> confirmAction)>;
  // Whether an alert raised now would stay on the screen long enough to be read.
  using AlertCheck = std::function<bool()>;
  using AnalyticsHandler =
      std::function<void(const std::string& name, const std::map<std::string, std::string>& data)>;

  // --- Static state, with the values of a fresh start -----------------------------------------
  static inline GlobalStaticData* _instance = nullptr;
  static inline Table<ConfigCar> dicCars;        // key id + "$" + lv
  static inline Table<ConfigQuest> diccQuest;    // key id
  static inline Table<ConfigStage> dicStages;    // key id
  static inline Table<ConfigNpcLine> dicNpcLine; // key map + "&" + id
  static inline std::map<std::string, std::string> analyticsData;  // values of the last event
  static inline std::vector<std::string> listCarIds;  // distinct car ids in file order
  static inline std::string curSceneName;             // the scene the splash screen loads next
  static inline std::shared_ptr<ConfigStage> curStageConfig;  // the selected stage, or none
  static inline DynamicStageInfo curStateInfo;
  static inline int32_t comboCount = 0;  // crush-mode combo
  static inline int32_t stageLevel = 1;  // the selected stage's id as a number
  static inline bool isPause = false;
  static inline bool isShowGuide = false;  // a tutorial step is on screen
  static inline std::vector<std::string> randomQuestList;  // side stages in their shown order

  static GlobalStaticData* Instance() { return _instance; }

  // The car row for a car id and level, or null.
  static std::shared_ptr<ConfigCar> GetCarStaticData(const std::string& carID, int32_t lv);
  // Selects a stage by its id text ("0010" selects stage "10"). Text that is no whole number,
  // or an id that is not in the stage table, is logged and changes nothing.
  static void SetCurStageConfig(const std::string& index);
  static void PauseGame(bool pause) { isPause = pause; }

  // Whether the tutorial governs the game now.
  static bool IsGuide();
  // Whether the tutorial forbids a lane change, a drift, nitro or a turn-back now.
  static bool IsGuideOverChangeLine();
  // The same for a change to the left or right: while a lane-change lesson is on screen only the
  // side it teaches is allowed (the game is paused, so a change the other way would never end and
  // would keep the taught one out for good).
  static bool IsGuideOverChangeLine(bool left);
  static bool IsGuideOverDrift();
  static bool IsGuideOverSpeedUp();
  static bool IsGuideOverTurnBack();
  // The selected stage is the crush stage (its type is exactly "3").
  static bool IsCrysh();
  // Today (local date, short format) is the day of the first start.
  static bool IsFirstDay();
  // Starting a stage costs fuel: more than 10 runs won.
  static bool IsConsumePower();

  // One analytics event: `analyticsData` becomes {key: velue} and goes to the analytics client.
  static void AnalyticsEvent(const std::string& name, const std::string& key, const std::string& velue);
  // The alert panel with `msg` and `confirmAction` on its confirm button.
  static void ShowAlert(const std::string& msg, std::function<void()> confirmAction = {});

  // An alert that must reach the player even when it comes up where nothing can show it (the
  // loading screen, or a screen about to be replaced): shown at once when the handler's check
  // allows, else kept until a scene with panels calls ShowKeptAlerts. A text already kept is
  // not kept twice, and the confirm button only closes the box.
  static void ShowAlertWhenPossible(const std::string& msg);
  // Shows every kept alert, oldest first, and forgets them; nothing when the check refuses.
  static void ShowKeptAlerts();
  // Forgets a kept alert that is no longer true; false when it was not kept (already shown, or
  // never raised).
  static bool WithdrawKeptAlert(const std::string& msg);
  static bool IsAlertKept(const std::string& msg);

  // `canShow` may be empty: a handler without a check is taken to show every alert.
  static void SetAlertHandler(AlertHandler handler, AlertCheck canShow = {});
  static void SetAnalyticsHandler(AnalyticsHandler handler);

  // Back to the values of a fresh start (tables emptied, no stage, no handlers, no kept
  // alerts). For tests.
  static void ResetStatics();

  void Awake() override;
  void OnDestroy() override;

 private:
  static bool CanShowAlert();

  static inline AlertHandler alertHandler_;
  static inline AlertCheck alertCheck_;
  static inline std::vector<std::string> keptAlerts_;
  static inline AnalyticsHandler analyticsHandler_;
};

}  // namespace fr
