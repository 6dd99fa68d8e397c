#include "screens/UIGamePanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/ConfigClass.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "driving/PlayerDrive.h"
#include "flow/DelegateManager.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITween.h"
#include "ui/UIAnimJet.h"
#include "ui/UIManager.h"

namespace fr {

FR_REGISTER(UIGamePanel, BasePanel);

void UIGamePanel::Reflect(Reflector<UIGamePanel>& r) {
  r.Field("speedText", &UIGamePanel::speedText)
      .Field("boostImage", &UIGamePanel::boostImage)
      .Field("anim_jet", &UIGamePanel::anim_jet)
      .Field("coinText", &UIGamePanel::coinText)
      .Field("stageInfoObj", &UIGamePanel::stageInfoObj)
      .Field("stageNameText", &UIGamePanel::stageNameText)
      .Field("stageDiscriptionText", &UIGamePanel::stageDiscriptionText)
      .Field("guest_numImage", &UIGamePanel::guest_numImage)
      .Field("targetImg", &UIGamePanel::targetImg)
      .Field("goComb", &UIGamePanel::goComb)
      .Field("textCombNum", &UIGamePanel::textCombNum)
      .Field("imgCombPro", &UIGamePanel::imgCombPro)
      .Field("goGoldGetInfo", &UIGamePanel::goGoldGetInfo)
      .Field("textGoldGetNum", &UIGamePanel::textGoldGetNum)
      .Field("textTime", &UIGamePanel::textTime)
      .Field("imgInfinate", &UIGamePanel::imgInfinate)
      .Field("textDisGreen", &UIGamePanel::textDisGreen)
      .Field("textDisRed", &UIGamePanel::textDisRed)
      .Field("goImg", &UIGamePanel::goImg)
      .Field("play_mid", &UIGamePanel::play_mid)
      .Field("btnBoostBg", &UIGamePanel::btnBoostBg)
      .Field("stageInfoShownX", &UIGamePanel::stageInfoShownX)
      .Method("HideCombGoldInfo", &UIGamePanel::HideCombGoldInfo)
      .Method("BtnPauseClick", &UIGamePanel::BtnPauseClick)
      .Method("ShowPlayerInfoUI", &UIGamePanel::ShowPlayerInfoUI);
}

namespace {
using MsgType = Constant::MsgType;

// The two fields of a "first&second" text; false when there is no "&".
bool Split(std::string_view value, std::string_view& first, std::string_view& second) {
  const size_t amp = value.find('&');
  if (amp == std::string_view::npos) return false;
  first = value.substr(0, amp);
  second = value.substr(amp + 1);
  return true;
}

void SetActive(GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}
void SetActive(Component* c, bool on) {
  if (c) SetActive(c->gameObject(), on);
}
bool Shown(const GameObject* go) { return go && go->activeSelf(); }

void Show(Text* t, std::string_view s) {
  // Only when it changes: a new text builds a new mesh.
  if (t && t->text() != s) t->SetText(std::string(s));
}

// The coins as the profile's number prints: whole amounts without decimals (2520), others with
// up to seven significant digits.
std::string CoinText(float coins) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(coins));
  return buf;
}

const char* MsgName(MsgType t) {
  static const char* names[] = {"Speed",      "NirTime",   "GameCoin",     "Combo",        "Timing",      "AddTiming",
                                "StopTiming", "SetTarget", "ShowDistance", "HideDistance", "SetDistance", "SetGo"};
  const int i = static_cast<int>(t);
  return i >= 0 && i < 12 ? names[i] : "?";
}
}  // namespace

float UIGamePanel::ComboBarSeconds(int32_t comboCount) {
  const int32_t steps = std::max(0, comboCount - 1) / 3;
  return std::max(0.4f, 2.4f - 0.1f * static_cast<float>(steps));
}

// ---- Lifecycle --------------------------------------------------------------------------------

void UIGamePanel::Start() {
  started_ = true;
  if (goImg) {
    Tween::KillTweensOf(goImg.get());
    UITween::Fade(goImg.get(), 0.0f, 0.001f);
  }
  if (RectTransform* rt = stageInfoObj ? stageInfoObj->GetComponent<RectTransform>() : nullptr) {
    stageInfoHiddenX_ = rt->anchoredPosition.x;
    slideKnown_ = true;
  }
  if (stageInfo) {
    PlayerDrive_uiSpeedDEl(MsgType::SetTarget,
                           ConfigClass::Text(stageInfo->guest1_goal_pic) + "&" + ConfigClass::Text(stageInfo->guest1_goal_name));
  }
  // Once: the panel is entered again after a pause, and finds the taxi again after an exit.
  if (Button* b = btnBoostBg.get()) {
    b->onClick.AddListener([this] {
      if (PlayerDrive* taxi = playerDrive.get()) taxi->SpeedUp();
    });
  }
  FindTaxi();
}

bool UIGamePanel::FindTaxi() {
  if (playerDrive) return true;
  // The taxi is made by the traffic manager as the map wakes, which may come after the HUD.
  // Other things carry the tag too (the driver inside the taxi): the first with a controller.
  PlayerDrive* d = nullptr;
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Player")) {
    if ((d = go->GetComponent<PlayerDrive>())) break;
  }
  if (!d) return false;
  playerDrive = d;
  token_ = d->uiSpeedDEl.Subscribe([this](MsgType type, const std::string& value) { PlayerDrive_uiSpeedDEl(type, value); });
  return true;
}

void UIGamePanel::Unsubscribe() {
  if (PlayerDrive* d = playerDrive.get()) d->uiSpeedDEl.Unsubscribe(token_);
  token_ = 0;
}

void UIGamePanel::Update() {
  if (started_ && !playerDrive) FindTaxi();
}

void UIGamePanel::OnEnter() {
  BasePanel::OnEnter();
  if (!GlobalStaticData::curStageConfig) return;
  stageInfo = GlobalStaticData::curStageConfig;
  // A combo bar left running by the last run must not count on into this one.
  GlobalStaticData::comboCount = 0;

  // The stage's fuel, once the player has won more than ten stages (and never in debug).
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  if (!Constant::isDebug && GlobalStaticData::IsConsumePower()) {
    int32_t expend = 0;
    if (!ConfigClass::TryParseInt32(ConfigClass::Text(stageInfo->expend), expend)) {
      Log::Error(name + "stage " + ConfigClass::Text(stageInfo->id) + ": expend \"" +
                 ConfigClass::Text(stageInfo->expend) + "\" is not a whole number; no fuel is taken");
      expend = 0;
    }
    profile.SetPower(std::max(0, profile.Power() - expend));
    profile.SaveAccount();
  }
  // The fuel shown anywhere (the menu's top bar, when one is up) follows.
  DelegateManager::OnDelegateEvent(Constant::DelegateType::RefreshTopPanel, std::string());

  ShowPlayerInfoUI();
  const bool countsDown = GlobalStaticData::IsCrysh() || !GlobalStaticData::IsFirstDay();
  SetActive(textTime.get(), countsDown);
  SetActive(imgInfinate.get(), !countsDown);
  Show(textTime.get(), ConfigClass::Text(stageInfo->time));
  SetActive(play_mid.get(), false);
}

void UIGamePanel::OnExit() {
  BasePanel::OnExit();
  Unsubscribe();
  playerDrive = nullptr;
}

void UIGamePanel::ShowPlayerInfoUI() {
  Show(coinText.get(), CoinText(PlayerPersistentData::Instance().Coins()));
  SetActive(goComb.get(), false);
  SetActive(goGoldGetInfo.get(), false);
}

void UIGamePanel::LateUpdate() {
  if (GlobalStaticData::isPause || !isTiming) return;
  const bool crush = GlobalStaticData::IsCrysh();
  if (!crush && firstDay_) return;  // a normal stage has no clock on the registration day
  DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  run.time -= Time::deltaTimeAsDouble();
  if (run.time < 0.0f) {
    run.time = 0;
    isTiming = false;
    // A trip that has already ended (the taxi stopped) is not ended again by the clock.
    PlayerDrive* d = playerDrive.get();
    if (d && d->taxiState != Constant::TaxiState::Idel) d->gameObject()->SendMessage(crush ? "ArriveDestination" : "TimeOver");
  }
  std::snprintf(timeBuf_, sizeof timeBuf_, "%.2f", static_cast<double>(run.time));
  Show(textTime.get(), timeBuf_);
  // The last seconds in red, as a warning.
  if (Text* t = textTime.get()) {
    if (!clockColorKnown_) {
      clockColor_ = t->color();
      clockColorKnown_ = true;
    }
    const Color want = run.time < kHurrySeconds ? Color{1.0f, 0.36f, 0.29f, clockColor_.a} : clockColor_;
    if (!(t->color() == want)) t->SetColor(want);
  }
}

// ---- Messages ---------------------------------------------------------------------------------

void UIGamePanel::Refuse(MsgType type, std::string_view value, const char* why) {
  ++refused_;
  // A sender gone wrong may repeat the same bad text every frame: it is logged once, until the
  // kind's next bad text differs.
  std::optional<std::string>& last = lastRefused_[std::min(static_cast<size_t>(type), lastRefused_.size() - 1)];
  if (last && *last == value) return;
  last = std::string(value);
  Log::Warning(name + "ignored " + MsgName(type) + " \"" + *last + "\": " + why);
}

void UIGamePanel::PlayerDrive_uiSpeedDEl(MsgType type, const std::string& value) {
  std::string_view first, second;
  float number = 0;
  switch (type) {
    case MsgType::Speed: Show(speedText.get(), value); break;
    case MsgType::NirTime: {
      if (!ConfigClass::TryParseSingle(value, number) || !std::isfinite(number)) {
        Refuse(type, value, "not a number");
        break;
      }
      if (boostImage) boostImage->SetFillAmount(number);
      if (UIAnimJet* jet = anim_jet.get()) {
        const bool full = number >= 1.0f;
        if (full) {
          jet->PlayAnim();
        } else {
          jet->StopAnim();
        }
        // The flame is drawn exactly while the jet plays. A flame with a group of its own is
        // faded rather than switched off, so that it stays laid out and built from the first
        // frame, and the first full gauge of a run makes nothing new mid-drive.
        if (Transform* flame = jet->transform()->FindChild("Flame")) {
          if (auto* group = flame->gameObject()->GetComponent<CanvasGroup>()) {
            group->SetAlpha(full ? 1.0f : 0.0f);
          } else {
            SetActive(flame->gameObject(), full);
          }
        }
      }
      break;
    }
    case MsgType::GameCoin: Show(coinText.get(), value); break;
    case MsgType::Combo: {
      if (!Split(value, first, second)) {
        Refuse(type, value, "no \"&\" between the amount and the kind");
        break;
      }
      if (!ConfigClass::TryParseSingle(first, number)) {
        Refuse(type, value, "the amount is not a number");
        break;
      }
      const std::string kind(second);
      RefreshGoCombGoldInfo(std::string(first), kind);
      RefreshGoCombInfo(kind);
      break;
    }
    case MsgType::Timing: {
      if (!Split(value, first, second)) {
        Refuse(type, value, "no \"&\" after the route length");
        break;
      }
      if (stageInfo && timeLeft == 0.0f) {
        float stageTime = 0;
        if (!ConfigClass::TryParseSingle(ConfigClass::Text(stageInfo->time), stageTime)) {
          Log::Error(name + "stage " + ConfigClass::Text(stageInfo->id) + ": time \"" + ConfigClass::Text(stageInfo->time) +
                     "\" is not a number of seconds; the countdown does not run");
          break;
        }
        timeLeft = stageTime;
        GlobalStaticData::curStateInfo.time = stageTime;
      }
      firstDay_ = GlobalStaticData::IsFirstDay();
      isTiming = true;
      ShowStageInfoUI(value);
      break;
    }
    case MsgType::AddTiming: {
      if (!ConfigClass::TryParseSingle(value, number) || !std::isfinite(number)) {
        Refuse(type, value, "not a number of seconds");
        break;
      }
      // The next passenger's seconds go on the clock the player sees and the run ends by.
      timeLeft += number;
      GlobalStaticData::curStateInfo.time += number;
      break;
    }
    case MsgType::StopTiming: isTiming = false; break;
    case MsgType::SetTarget:
      if (!Split(value, first, second)) {
        Refuse(type, value, "no \"&\" between the icon and the name");
        break;
      }
      SetTargetInfo(value);
      break;
    case MsgType::ShowDistance: {
      GameObject* mid = play_mid.get();
      SetActive(mid, true);
      if (textDisGreen) {
        if (Transform* group = textDisGreen->transform()->parent()) SetActive(group->gameObject(), value == "1");
      }
      break;
    }
    case MsgType::HideDistance:
      if (textDisGreen) {
        if (Transform* group = textDisGreen->transform()->parent()) SetActive(group->gameObject(), false);
      }
      break;
    case MsgType::SetDistance: {
      if (!Split(value, first, second)) {
        Refuse(type, value, "no \"&\" between the distance and the flag");
        break;
      }
      SetActive(textDisGreen.get(), second == "0");
      SetActive(textDisRed.get(), second == "1");
      Show(textDisGreen.get(), first);
      Show(textDisRed.get(), first);
      break;
    }
    case MsgType::SetGo: PlayGo(); break;
    default: Log::Info(name + "类型错误"); break;
  }
}

void UIGamePanel::PlayGo() {
  Image* img = goImg.get();
  if (!img) return;
  go_.Kill();
  Tween::KillTweensOf(img);
  // From the start every time: the last splash left it three times as big and clear.
  img->transform()->SetLocalScale({1, 1, 1});
  Color c = img->color();
  c.a = 0;
  img->SetColor(c);
  go_ = Sequence::Create()
            .Append(UITween::Fade(img, 1.0f, 0.01f))
            .Append(Tween::Scale(img->transform(), 3.0f, 2.0f))
            .Insert(0.01f, UITween::Fade(img, 0.0f, 2.0f))
            .SetTarget(gameObject());
}

void UIGamePanel::ShowStageInfoUI(const std::string& info) {
  if (GlobalStaticData::IsGuide() || GlobalStaticData::IsCrysh()) return;
  std::string_view first, second;
  if (!Split(info, first, second)) {
    Refuse(MsgType::Timing, info, "no \"&\" after the route length");
    return;
  }
  Show(stageDiscriptionText.get(), first);
  int32_t guests = 0;
  if (stageInfo && !ConfigClass::TryParseInt32(ConfigClass::Text(stageInfo->guest_num), guests)) guests = 1;
  for (size_t i = 0; i < guest_numImage.size() && i < 3; ++i) SetActive(guest_numImage[i].get(), false);
  for (size_t i = 0; i < guest_numImage.size() && static_cast<int32_t>(i) < std::min(guests, 3); ++i) {
    SetActive(guest_numImage[i].get(), true);
  }
  RectTransform* rt = stageInfoObj ? stageInfoObj->GetComponent<RectTransform>() : nullptr;
  if (!rt || !slideKnown_) return;
  slide_.Kill();
  rt->anchoredPosition.x = stageInfoHiddenX_;
  const Vector2 shown{stageInfoShownX, rt->anchoredPosition.y}, hidden{stageInfoHiddenX_, rt->anchoredPosition.y};
  slide_ = Sequence::Create()
               .AppendInterval(1.0f)
               .Append(UITween::AnchorPos(rt, shown, 0.5f).SetEase(Ease::OutBack))
               .AppendInterval(1.5f)
               .Append(UITween::AnchorPos(rt, hidden, 0.5f).SetEase(Ease::InBack))
               .SetTarget(gameObject());
}

void UIGamePanel::SetTargetInfo(const std::string& info) {
  std::string_view first, second;
  if (!Split(info, first, second)) return;
  if (Image* img = targetImg.get()) {
    const std::string sprite = "Icons/stage/" + std::string(first);
    // A destination without a picture shows none rather than the placeholder.
    img->SetSprite(SpriteRegistry::Has(sprite) ? SpriteRegistry::Get(sprite) : nullptr);
  }
  Show(stageNameText.get(), second);
}

void UIGamePanel::RefreshGoCombGoldInfo(const std::string& value, const std::string& type) {
  if (type == "cp" && Shown(goGoldGetInfo.get())) return;
  SetActive(goGoldGetInfo.get(), true);
  Show(textGoldGetNum.get(), value);
  float amount = 0;
  ConfigClass::TryParseSingle(value, amount);
  goldCount_.Kill();
  if (Text* t = textGoldGetNum.get()) goldCount_ = UITween::Count(t, 0.0f, amount, 0.4f).SetAutoKill(false);
  // Each combo schedules its own hide: an earlier one's may hide a later one early, as it always did.
  Invoke("HideCombGoldInfo", 1.0f);
}

void UIGamePanel::HideCombGoldInfo() { SetActive(goGoldGetInfo.get(), false); }

void UIGamePanel::RefreshGoCombInfo(const std::string& value) {
  GameObject* group = goComb.get();
  if (value == "cp" && Shown(group)) return;
  SetActive(group, true);
  GlobalStaticData::comboCount += 1;
  Show(textCombNum.get(), std::to_string(GlobalStaticData::comboCount));
  if (group) {
    if (Transform* kind = group->transform()->Find(value)) SetActive(kind->gameObject(), true);
  }
  comboBar_.Kill();
  Image* bar = imgCombPro.get();
  const auto barOut = [this] {
    GlobalStaticData::comboCount = 0;
    GameObject* g = goComb.get();
    if (!g) return;
    SetActive(g, false);
    // Every kind: the bar of an earlier kind was cut short and never hid its own.
    for (const char* k : {"ct", "cp", "cc", "cs"}) {
      if (Transform* t = g->transform()->Find(k)) SetActive(t->gameObject(), false);
    }
  };
  if (!bar) {
    // Without a bar to run, the combo still ends on its time.
    comboBar_ = Tween::Value(0.0f, 1.0f, ComboBarSeconds(GlobalStaticData::comboCount), [](float) {})
                    .SetTarget(gameObject())
                    .OnComplete(barOut);
    return;
  }
  Tween::KillTweensOf(bar);
  bar->SetFillAmount(1.0f);
  comboBar_ = UITween::FillAmount(bar, 0.0f, ComboBarSeconds(GlobalStaticData::comboCount))
                  .SetEase(Ease::Linear)
                  .OnComplete(barOut);
}

void UIGamePanel::BtnPauseClick() {
  if (GlobalStaticData::IsGuide()) return;
  const float scale = Time::timeScale();
  Time::SetTimeScale(0.0f);
  UIManager* ui = UIManager::GetInstance();
  ui->PushPanel(UIPanelType::GAME_PAUSE_PANEL);
  // Without the pause panel there would be no way back from a stopped game.
  if (!ui->IsCurrentPanel(UIPanelType::GAME_PAUSE_PANEL)) Time::SetTimeScale(scale);
}

}  // namespace fr
