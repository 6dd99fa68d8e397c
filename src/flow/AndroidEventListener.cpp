/*
 * Turns the back key into one step back or, at the root, into a quit on the second press. Update
 * first lets an old press lapse, then hands a new one to OnBackKey, which tries the top panel's
 * own handler, then the panel stack, and only then counts towards quitting. The count, its
 * deadline and the hint are cleared together by ResetTimes.
 */
#include "flow/AndroidEventListener.h"

#include <string>

#include "core/PlayerPersistentData.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/WallClock.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "ui/UIManager.h"

namespace fr {

void AndroidEventListener::Reflect(Reflector<AndroidEventListener>& r) {
  r.Field("mEscapeTimes", &AndroidEventListener::mEscapeTimes)
      .Method("ShowHint", &AndroidEventListener::ShowHint)
      .Method("ResetTimes", &AndroidEventListener::ResetTimes);
}
FR_REGISTER(AndroidEventListener, Behaviour);

void AndroidEventListener::Start() {
  GameObject* canvas = GameObject::Find("Canvas");
  auto prefab = Resources::LoadPrefab(kHintTemplate);
  if (!prefab) {
    Log::Warning(std::string("AndroidEventListener: no hint template ") + kHintTemplate);
    return;
  }
  // Parented on instantiation, so the copy keeps the template's own layout under the canvas.
  GameObject* hint = Instantiate(*prefab, canvas ? canvas->transform() : nullptr);
  if (!hint) return;
  // Hidden until the first press that finds nothing to go back to.
  hint->SetActive(false);
  hintLableObject = hint;
}

void AndroidEventListener::Update() {
  // Checked before the key, so a press in the frame where the count lapses is a first press again.
  if (resetAt_ >= 0.0f && Time::unscaledTime() >= resetAt_) ResetTimes();
  if (Input::GetKeyDown(KeyCode::Escape)) OnBackKey();
}

void AndroidEventListener::OnBackKey() {
  UIManager* ui = UIManager::GetInstance();
  BasePanel* top = ui ? ui->GetCurrentPanel() : nullptr;
  if (top) {
    const UIPanelType type = top->panelType;
    if (type == UIPanelType::GAME_OVER_PANEL || type == UIPanelType::BRAKE_PANEL) return;
    // When no handler answers the message, the panel is popped by the stack below like an ordinary
    // one.
    if ((type == UIPanelType::GAME_PAUSE_PANEL || type == UIPanelType::SET_PANEL) &&
        top->gameObject()->SendMessage("BtnBackClick") > 0) {
      return;
    }
  }
  if (ui && ui->BackToLastPanel()) return;

  ++mEscapeTimes;
  ShowHint();
  Log::Info("back key: " + std::to_string(mEscapeTimes));
  // Each counted press renews the window: after one at 10.0 s, a second quits until 11.0 s.
  resetAt_ = Time::unscaledTime() + kResetSeconds;
  if (mEscapeTimes > 1) {
    // The profile is put away first, as on every clean quit: the time of leaving and all of it.
    PlayerPersistentData& profile = PlayerPersistentData::Instance();
    // Before loading, the profile holds nothing worth keeping, so it is neither stamped nor
    // written.
    if (profile.IsLoaded()) {
      profile.SetSysTime(WallClock::TimeStamp(true));
      profile.Save();
    }
    Log::Info("Application.Quit");
    Application::Quit();
  }
}

void AndroidEventListener::ShowHint() {
  GameObject* hint = hintLableObject.get();
  if (!hint) return;
  // Last among its siblings, the hint is drawn over panels added since Start.
  hint->transform()->SetAsLastSibling();
  hint->SetActive(true);
}

void AndroidEventListener::ResetTimes() {
  mEscapeTimes = 0;
  resetAt_ = -1.0f;
  if (GameObject* hint = hintLableObject.get()) hint->SetActive(false);
}

}  // namespace fr
