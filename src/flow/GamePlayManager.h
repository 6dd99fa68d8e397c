#pragma once
#include <cstdint>

#include "core/Constant.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

class Camera;
class GameObject;
class PlayTimeTimer;

// The one behaviour that lives for the whole run of the application, from the loading scene on
// (its object is kept across scene changes). When made it pre-loads the profile's first-start
// marker and sound settings, which must happen before the loading screen loads the profile;
// when it starts it loads the sound set and, on an installation's first start, runs the
// play-time analytics timer; when the application quits it stamps the profile's `SysTime` and
// saves the whole profile, before the settings store's last flush.
//
// It also holds the gameplay state (`ChangeState`) and the game's pause switches.
class GamePlayManager : public Behaviour {
 public:
  using GameState = Constant::GameState;

  static inline GamePlayManager* Instance = nullptr;
  // Kept from the game this was modelled on; nothing reads them.
  static inline bool oldSystemActive = false;
  static inline bool stopTimeDuringSpecialCars = false;
  static inline int32_t availableCarsNumber = 20;

  float coinsBase = 1;
  Ref<GameObject> EnvironmentSceneGo;
  Ref<GameObject> carBaseSelectedRef;
  Ref<GameObject> carSelectedRef;
  Ref<GameObject> goTaxi;
  bool logIsEnabled = false;
  float turboDuration = 0;
  float slipstreamDuration = 0;

  GameObject* BaseParkingLotCar() const { return carBaseSelectedRef.get(); }
  GameObject* LastUsedCar() const { return carSelectedRef.get(); }
  // The camera of the object tagged "MainCamera". Cached, and looked up again once the cached
  // one went with its scene.
  Camera* MainCamera();
  GameState gameState() const { return gameState_; }

  // Same state: nothing. Leaving Paused puts the time scale back to 1. The two story states
  // are not gameplay states: they change nothing.
  void ChangeState(GameState newState);
  void SwitchToStart() { gameState_ = GameState::Start; }
  void SwitchToRacing() { gameState_ = GameState::Racing; }
  void SwitchToPaused() { gameState_ = GameState::Paused; }
  void SwitchToGameOver() { gameState_ = GameState::GameOver; }
  void PauseGameplay();
  void ResumeGameplay();
  bool IsInWrongDirection(int currentLane) const;
  void OnUpdateGameplayTime() {}
  void OnGameover() {}
  void RaceStarted() {}

  // The play-time timer of a first start, or null.
  PlayTimeTimer* playTimeTimer() const { return timer_.get(); }

  // Stamps SysTime with now and saves the whole profile (the application's quit).
  static void SaveProfileAtQuit();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(Reflector<GamePlayManager>& r);

 private:
  GameState gameState_ = GameState::Start;
  Ref<GameObject> cameraManager;
  Ref<PlayTimeTimer> timer_;
};

}  // namespace fr
