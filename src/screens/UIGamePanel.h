#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ConfigStage.h"
#include "core/Constant.h"
#include "platform/math/Color.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Object.h"
#include "platform/tween/TweenHandle.h"
#include "ui/BasePanel.h"

namespace fr {

class Button;
class GameObject;
class Image;
class PlayerDrive;
class Text;
class UIAnimJet;

// The heads-up display of a stage. Everything it shows comes from the taxi's message channel
// (speed, nitro, route, target, distance, combos, the go splash) except the coins, read from
// the profile when it opens, and the stage countdown, which the panel runs itself from the
// taxi's first boost and which ends the run when it runs out.
//
// The panel is entered once per map scene (that is when the stage's fuel is taken), paused under
// the pause and brake panels, and left covered by the game-over panel at the end.
class UIGamePanel : public BasePanel {
 public:
  Ref<Text> speedText;
  Ref<Image> boostImage;  // filled 0..1 with the nitro gauge
  Ref<UIAnimJet> anim_jet;
  Ref<Text> coinText;
  Ref<GameObject> stageInfoObj;  // the intro slide
  Ref<Text> stageNameText;
  Ref<Text> stageDiscriptionText;
  std::vector<Ref<Image>> guest_numImage;
  Ref<Image> targetImg;
  Ref<GameObject> goComb;  // children "ct", "cp", "cc", "cs": one per combo kind
  Ref<Text> textCombNum;
  Ref<Image> imgCombPro;
  Ref<GameObject> goGoldGetInfo;
  Ref<Text> textGoldGetNum;
  Ref<Text> textTime;
  Ref<Image> imgInfinate;
  Ref<Text> textDisGreen;
  Ref<Text> textDisRed;
  Ref<Image> goImg;
  Ref<GameObject> play_mid;
  Ref<Button> btnBoostBg;
  // The intro slide's travel: its anchored x while shown (it rests at its template place).
  float stageInfoShownX = 24;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnEnter() override;
  void OnExit() override;

  // One message of the taxi's channel. A text that does not read as the message needs it is
  // logged and ignored; nothing is changed for it.
  void PlayerDrive_uiSpeedDEl(Constant::MsgType type, const std::string& value);

  void ShowPlayerInfoUI();
  void ShowStageInfoUI(const std::string& info);
  void SetTargetInfo(const std::string& info);
  void RefreshGoCombGoldInfo(const std::string& value, const std::string& type);
  void RefreshGoCombInfo(const std::string& value);
  void HideCombGoldInfo();
  void BtnPauseClick();

  // The length in seconds of the combo bar for the `comboCount`-th combo in a row.
  static float ComboBarSeconds(int32_t comboCount);

  // For the stage run and tests.
  bool timing() const { return isTiming; }
  float timeLeftSeconds() const { return timeLeft; }
  PlayerDrive* drive() const { return playerDrive.get(); }
  // How many channel texts were refused as unreadable.
  int refusedMessages() const { return refused_; }

  static void Reflect(Reflector<UIGamePanel>& r);

 private:
  // Finds the taxi and subscribes to it; true once done (the taxi may be made after the HUD).
  bool FindTaxi();
  void Unsubscribe();
  void Refuse(Constant::MsgType type, std::string_view value, const char* why);
  void PlayGo();

  Ref<PlayerDrive> playerDrive;
  std::shared_ptr<const ConfigStage> stageInfo;
  float timeLeft = 0;
  bool isTiming = false;

  bool firstDay_ = false;  // the registration day, as of the clock's start
  int token_ = 0;
  bool started_ = false;  // Start has run: the taxi is looked for from then on
  int refused_ = 0;
  std::array<std::optional<std::string>, 16> lastRefused_;  // the last bad text of each message type
  TweenHandle comboBar_, goldCount_, slide_, go_;
  float stageInfoHiddenX_ = 0;
  bool slideKnown_ = false;
  char timeBuf_[32] = {};
  static constexpr float kHurrySeconds = 10.0f;
  Color clockColor_;  // the template's colour of the clock
  bool clockColorKnown_ = false;
};

}  // namespace fr
