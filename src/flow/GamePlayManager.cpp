#include "flow/GamePlayManager.h"

#include "core/PlayerPersistentData.h"
#include "flow/PlayTimeTimer.h"
#include "flow/SoundManager.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/WallClock.h"
#include "platform/render/Camera.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

FR_REGISTER(GamePlayManager, Behaviour);

void GamePlayManager::Reflect(Reflector<GamePlayManager>& r) {
  r.Field("coinsBase", &GamePlayManager::coinsBase)
      .Field("logIsEnabled", &GamePlayManager::logIsEnabled)
      .Method("SwitchToStart", &GamePlayManager::SwitchToStart)
      .Method("SwitchToRacing", &GamePlayManager::SwitchToRacing)
      .Method("SwitchToPaused", &GamePlayManager::SwitchToPaused)
      .Method("SwitchToGameOver", &GamePlayManager::SwitchToGameOver)
      .Method("PauseGameplay", &GamePlayManager::PauseGameplay)
      .Method("ResumeGameplay", &GamePlayManager::ResumeGameplay);
}

void GamePlayManager::Awake() {
  if (Instance && Instance != this && Instance->alive()) {
    // A second loading scene in one run (never in the game's own flow): the first manager
    // already did the once-per-run work.
    Log::Warning("GamePlayManager: a second manager was made; the first one is kept");
    Destroy(gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
  PlayerPersistentData::Instance().PreLoad();
  // Once per process, and kept when the manager goes with a world reset: the quit comes after
  // the last frame. Before the settings store's own last flush (kLateQuitOrder), so the stamp
  // goes with it.
  static const bool hooked = (Application::AddQuitHook([] { SaveProfileAtQuit(); }), true);
  (void)hooked;
}

void GamePlayManager::Start() {
  if (Instance != this) return;
  SoundManager::Get().LoadSounds("SoundRes");
  if (PlayerPersistentData::Instance().FirstTimePlaying()) {
    // On this kept object, so the ten minutes run across scene changes.
    timer_ = gameObject()->AddComponent<PlayTimeTimer>();
    timer_->StartTimer();
  }
}

void GamePlayManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GamePlayManager::SaveProfileAtQuit() {
  PlayerPersistentData& p = PlayerPersistentData::Instance();
  // Quitting during the loading screen must not write construction values over the profile:
  // Save refuses before Load, and so does the stamp.
  if (!p.IsLoaded()) return;
  p.SetSysTime(WallClock::TimeStamp(true));
  p.Save();
}

Camera* GamePlayManager::MainCamera() {
  if (!cameraManager) cameraManager = GameObject::FindWithTag("MainCamera");
  return cameraManager ? cameraManager->GetComponent<Camera>() : nullptr;
}

void GamePlayManager::ChangeState(GameState newState) {
  if (newState == gameState_) return;
  // The story states are not gameplay states: asked for one, nothing changes, not even the time
  // scale (a pause that stays a pause must keep the game stopped).
  if (newState == GameState::PLayStartStory || newState == GameState::PlayEndStory) return;
  if (gameState_ == GameState::Paused) Time::SetTimeScale(1.0f);
  gameState_ = newState;
}

void GamePlayManager::PauseGameplay() { Time::SetTimeScale(0.0f); }
void GamePlayManager::ResumeGameplay() { Time::SetTimeScale(1.0f); }
bool GamePlayManager::IsInWrongDirection(int) const { return false; }

}  // namespace fr
