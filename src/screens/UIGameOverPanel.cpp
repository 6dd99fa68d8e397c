/*
 * Runs the end-of-stage board from entry to scene load. Entering binds the buttons, puts the board
 * in its starting pose, then shows the passenger icons, settles the run, fills the labels and
 * starts the animation, in that order, because the labels read what settling wrote. The result
 * lives in the shared GlobalStaticData::curStateInfo, where settling stores the total and the
 * rank; only the stage reward is kept in the panel. The two button handlers share leaving_, so
 * whichever starts a scene load first blocks the other's load.
 */
#include "screens/UIGameOverPanel.h"

#include <string>

#include "core/ConfigClass.h"
#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "driving/TripChain.h"
#include "flow/GuideManager.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITween.h"
#include "screens/StageResult.h"

namespace fr {

FR_REGISTER(UIGameOverPanel, BasePanel);

void UIGameOverPanel::Reflect(Reflector<UIGameOverPanel>& r) {
  r.Field("againBtn", &UIGameOverPanel::againBtn)
      .Field("okBtn", &UIGameOverPanel::okBtn)
      .Field("ctTimesText", &UIGameOverPanel::ctTimesText)
      .Field("ccTimesText", &UIGameOverPanel::ccTimesText)
      .Field("csTimesText", &UIGameOverPanel::csTimesText)
      .Field("cpTimesText", &UIGameOverPanel::cpTimesText)
      .Field("stageRewardText", &UIGameOverPanel::stageRewardText)
      .Field("totalText", &UIGameOverPanel::totalText)
      .Field("imgSuc", &UIGameOverPanel::imgSuc)
      .Field("imgFail", &UIGameOverPanel::imgFail)
      .Field("tDescArr", &UIGameOverPanel::tDescArr)
      .Field("tParent", &UIGameOverPanel::tParent)
      .Field("guest_numImage", &UIGameOverPanel::guest_numImage)
      .Field("titleText", &UIGameOverPanel::titleText)
      .Method("OnClickAgainBtn", &UIGameOverPanel::OnClickAgainBtn)
      .Method("OnClickOkBtn", &UIGameOverPanel::OnClickOkBtn);
}

namespace {
constexpr float kBoardOffX = -1100.0f;
constexpr float kBoardY = 55.0f;
constexpr const char* kTutorialStage = "10000";

// An unset reference is skipped, so a board lacking one label still fills the others.
void SetText(const Ref<Text>& t, const std::string& s) {
  if (Text* text = t.get()) text->SetText(s);
}

void SetShown(Image* img, bool shown) {
  if (img) img->gameObject()->SetActive(shown);
}
}  // namespace

void UIGameOverPanel::ResetInfo() {
  for (const Ref<RectTransform>& row : tDescArr) {
    if (RectTransform* t = row.get()) t->transform()->SetLocalScale({0, 1, 1});
  }
  // PlayResult later moves only x, from -1100 to 0, so y must already be at its final value here.
  if (RectTransform* board = tParent.get()) board->transform()->SetLocalPosition({kBoardOffX, kBoardY, 0});
  for (Image* stamp : {imgSuc.get(), imgFail.get()}) {
    if (!stamp) continue;
    // A fade still running on the stamp would write its alpha again after this reset.
    Tween::KillTweensOf(stamp);
    stamp->SetAlpha(0.0f);
    stamp->transform()->SetLocalScale({3, 3, 3});
  }
}

void UIGameOverPanel::OnEnter() {
  BasePanel::OnEnter();
  // Replaced, not added: an entry after the first must not make one tap act twice.
  if (Button* b = againBtn.get()) {
    b->onClick.RemoveListener(againListener_);
    againListener_ = b->onClick.AddListener([this] { OnClickAgainBtn(); });
  }
  if (Button* b = okBtn.get()) {
    b->onClick.RemoveListener(okListener_);
    okListener_ = b->onClick.AddListener([this] { OnClickOkBtn(); });
  }
  // The animation's start, set before its tweens read their start values.
  ResetInfo();
  ShowStageInfo();
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  if (profile.IsFirstBrakePanel() == 0) {
    // The player reached the end without ever pressing the brake.
    GlobalStaticData::AnalyticsEvent("press_brake_no", "press_brake_no", "press_brake_no");
    profile.SetIsFirstBrakePanel(1);
  }
}

void UIGameOverPanel::OnExit() {
  // The sequence has to die before the reset, or its tweens would go on moving the board and rows
  // away from the starting pose.
  seq_.Kill();
  ResetInfo();
  BasePanel::OnExit();
}

void UIGameOverPanel::ShowGuestUI() {
  // As many icons as the stage has passengers (one when its count is unreadable, as the taxi
  // plays it).
  const auto& cfg = GlobalStaticData::curStageConfig;
  const int32_t n = TripChain::GuestCount(cfg ? cfg.get() : nullptr);
  // With two passengers, icons 0 and 1 are shown and icon 2 is hidden; entries past the third are
  // left as they are.
  for (size_t i = 0; i < guest_numImage.size() && i < 3; ++i) {
    SetShown(guest_numImage[i].get(), static_cast<int32_t>(i) < n);
  }
}

void UIGameOverPanel::ShowStageInfo() {
  ShowGuestUI();
  // Settling pays coins and raises the stage number, so a repeated entry must skip it and only
  // redraw the stored result.
  if (!settled_) Settle();
  ShowFigures();
  PlayResult();
}

// Works without a stage config too: id and type are then empty, the reward is 0 and the rank stays
// as it was, but the total is still paid and the event still sent.
void UIGameOverPanel::Settle() {
  settled_ = true;
  DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  const auto& cfg = GlobalStaticData::curStageConfig;
  const std::string id = cfg ? ConfigClass::Text(cfg->id) : std::string();
  const std::string type = cfg ? ConfigClass::Text(cfg->type) : std::string();
  const bool won = run.bSuccess;

  // Stays 0 for a lost run or an unreadable reward, so the total is then worked out without a
  // stage reward.
  stageCoins_ = 0;
  if (won && cfg) {
    if (auto coins = StageResult::RewardCoins(ConfigClass::Text(cfg->reward))) {
      stageCoins_ = *coins;
    } else {
      Log::Error(name + "stage " + id + ": reward \"" + ConfigClass::Text(cfg->reward) +
                 "\" has no coin amount (\"kind:amount|...\"); the stage pays no reward");
    }
  }
  run.totalCoin = StageResult::TotalCoin(run, stageCoins_);
  // A refused payment is only logged; ranking, analytics and the stage count still follow.
  if (!profile.CoinsOperation(run.totalCoin)) {
    Log::Info(name + "no coins paid (" + std::to_string(run.totalCoin) + ")");
  }

  if (won) {
    // Losing a stage of this type leaves the random quest list untouched.
    if (StageResult::StageType(type) == 2) GlobalStaticData::randomQuestList.clear();
    if (cfg) {
      if (auto d = StageResult::RankThresholds(ConfigClass::Text(cfg->rank))) {
        run.rank = StageResult::RankFor(run.time, *d, run.rank);
      } else {
        Log::Error(name + "stage " + id + ": rank \"" + ConfigClass::Text(cfg->rank) +
                   "\" is not four whole numbers \"d1|d2|d3|n\"; the run gets the lowest rank");
        // Rank 4 is the last one ShowFigures has a stamp for, so the win still gets an icon.
        run.rank = 4;
      }
    }
  }
  const std::string event = StageResult::AnalyticsName(type, id, won);
  GlobalStaticData::AnalyticsEvent(event, event, "1");
  if (won) profile.SetStageNum(profile.StageNum() + 1);
}

void UIGameOverPanel::ShowFigures() {
  const DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  const bool won = run.bSuccess;
  SetText(stageRewardText, std::to_string(stageCoins_));
  SetText(totalText, std::to_string(run.totalCoin));
  SetText(ctTimesText, std::to_string(run.crazyThrough));
  SetText(ccTimesText, std::to_string(run.crazyCrash));
  SetText(csTimesText, std::to_string(run.crazyStop));
  SetText(cpTimesText, std::to_string(run.crazyPick));
  SetText(titleText, won ? "STAGE CLEAR" : "TIME'S UP");
  SetShown(imgSuc.get(), won);
  SetShown(imgFail.get(), !won);
  if (Button* b = againBtn.get()) b->gameObject()->SetActive(!won);
  if (won && imgSuc) {
    const int32_t r = run.rank;
    std::shared_ptr<Sprite> icon;
    // Ranks count from 1 and the icon table from 0: rank 1 takes entry 0, rank 4 entry 3. The
    // range check keeps any other rank from indexing outside the table; it leaves the icon null
    // and is logged below.
    if (r >= 1 && r <= 4) icon = SpriteRegistry::Find(std::string("Icons/stage/") + Constant::stageRankIcon[static_cast<size_t>(r - 1)]);
    if (!icon) Log::Warning(name + "no rank stamp for rank " + std::to_string(r));
    imgSuc->SetSprite(icon);
  }
}

void UIGameOverPanel::PlayResult() {
  seq_.Kill();
  Sequence s = Sequence::Create();
  if (RectTransform* board = tParent.get()) s.Insert(0.0f, Tween::LocalMoveX(board->transform(), 0.0f, 1.0f));
  for (size_t i = 0; i < tDescArr.size(); ++i) {
    if (RectTransform* row = tDescArr[i].get()) {
      // Rows start an eighth of a second apart, once the board's one-second slide is over: row 0
      // at 1.0, row 3 at 1.375. An unset row still uses up its slot.
      s.Insert(1.0f + 0.125f * static_cast<float>(i), Tween::ScaleX(row->transform(), 1.0f, 0.5f));
    }
  }
  // One slot after the last row's start. With four rows this is 1.5: the stamp fades in until 1.6,
  // then shrinks from triple to normal size by 1.85.
  const float a = 1.0f + 0.125f * static_cast<float>(tDescArr.size());
  if (Image* stamp = GlobalStaticData::curStateInfo.bSuccess ? imgSuc.get() : imgFail.get()) {
    s.Insert(a, UITween::Fade(stamp, 1.0f, 0.1f));
    s.Insert(a + 0.1f, Tween::Scale(stamp->transform(), 1.0f, 0.25f).SetEase(Ease::InSine));
  }
  // The total pops once every row is open.
  if (Text* total = totalText.get()) s.Insert(a + 0.35f, Tween::PunchScale(total->transform(), {0.35f, 0.35f, 0}, 0.45f, 6, 0.5f));
  // On the real clock: the board plays whatever the game's time scale was left at.
  seq_ = s.SetUpdate(true).SetTarget(this);
}

void UIGameOverPanel::OnClickAgainBtn() {
  if (PlayerPersistentData::Instance().Power() <= 0) {
    // Returns before leaving_ is set, so OK still works after the alert.
    GlobalStaticData::ShowAlert(kNoFuelText);
    return;
  }
  const auto& cfg = GlobalStaticData::curStageConfig;
  if (!cfg || leaving_) return;
  leaving_ = true;
  // Splash is the scene loaded below; the stage's map, the real destination, is passed on through
  // this shared name.
  GlobalStaticData::curSceneName = ConfigClass::Text(cfg->map);
  SceneManager::LoadScene("Splash");
}

void UIGameOverPanel::OnClickOkBtn() {
  if (leaving_) return;
  leaving_ = true;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  if (profile.GuideStep() <= 9) GlobalStaticData::AnalyticsEvent("press_btn_ok", "press_btn_ok", "press_btn_ok");
  GlobalStaticData::curSceneName = "Main";
  // A tutorial stage that ended before its driving lessons were all taught leads back into it.
  const auto& cfg = GlobalStaticData::curStageConfig;
  // The id is tested first, so ResumeDrivingLessons is called only for the tutorial stage. When it
  // returns false, the destination stays Main.
  if (cfg && ConfigClass::Text(cfg->id) == kTutorialStage && GuideManager::ResumeDrivingLessons()) {
    GlobalStaticData::curSceneName = ConfigClass::Text(cfg->map);
  }
  SceneManager::LoadScene("Splash");
}

}  // namespace fr
