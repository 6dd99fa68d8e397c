/*
 * Builds the garage's row of cars from the profile and keeps the name, stats, price button and 3D
 * model in step with the cell in the middle. OnEnter prepares the stand and light, then InitData
 * makes the cells and shows the car in use. From then on Update asks the list which cell is
 * centred and passes its index to RefreshCarInfo; arrows and cell taps only move the scroll, so
 * their effect comes through Update as well. BtnClick buys or upgrades the car at `indexCur` and
 * forces a redraw. OnExit undoes what OnEnter did to the stand, the light and the other panels.
 */
#include "screens/UICarSelectPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "flow/DelegateManager.h"
#include "flow/GuideManager.h"
#include "flow/SoundManager.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/math/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Screen.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/skeletal/SkeletonGraphic.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UITween.h"
#include "screens/CarShowListener.h"
#include "screens/UICarSelectItemPanel.h"
#include "ui/ListView.h"
#include "ui/UIManager.h"

namespace fr {

FR_REGISTER(UICarSelectPanel, BasePanel);

namespace {
const Color kPriceColor = Color::Hex(0xFFD23F);
const Color kShortColor = Color::Hex(0xFF5A4E);
// OnEnter sets the list's animation time to 0 while the cells are built and to this value
// afterwards.
constexpr float kAnimationTime = 0.2f;
}  // namespace

void UICarSelectPanel::Reflect(Reflector<UICarSelectPanel>& r) {
  r.Field("listView", &UICarSelectPanel::listView)
      .Field("itemPrefab", &UICarSelectPanel::itemPrefab)
      .Field("carShowObj", &UICarSelectPanel::carShowObj)
      .Field("carStand", &UICarSelectPanel::carStand)
      .Field("standScreenPoint", &UICarSelectPanel::standScreenPoint)
      .Field("showWidth", &UICarSelectPanel::showWidth)
      .Field("keyLight", &UICarSelectPanel::keyLight)
      .Field("showModelFolder", &UICarSelectPanel::showModelFolder)
      .Field("txtCarName", &UICarSelectPanel::txtCarName)
      .Field("txtSpeed", &UICarSelectPanel::txtSpeed)
      .Field("txtBoost", &UICarSelectPanel::txtBoost)
      .Field("txtAcc", &UICarSelectPanel::txtAcc)
      .Field("txtLv", &UICarSelectPanel::txtLv)
      .Field("imgSpeed_Cur", &UICarSelectPanel::imgSpeed_Cur)
      .Field("imgBoost_Cur", &UICarSelectPanel::imgBoost_Cur)
      .Field("imgAcc_Cur", &UICarSelectPanel::imgAcc_Cur)
      .Field("imgSpeed_Next", &UICarSelectPanel::imgSpeed_Next)
      .Field("imgBoost_Next", &UICarSelectPanel::imgBoost_Next)
      .Field("imgAcc_Next", &UICarSelectPanel::imgAcc_Next)
      .Field("btnUp", &UICarSelectPanel::btnUp)
      .Field("iconBtn", &UICarSelectPanel::iconBtn)
      .Field("txtBtn", &UICarSelectPanel::txtBtn)
      .Field("txtTip", &UICarSelectPanel::txtTip)
      .Field("goArmUpgrade", &UICarSelectPanel::goArmUpgrade)
      .Field("showListener", &UICarSelectPanel::showListener)
      .Field("infoCard", &UICarSelectPanel::infoCard)
      .Field("btnPrev", &UICarSelectPanel::btnPrev)
      .Field("btnNext", &UICarSelectPanel::btnNext)
      .Field("btnRestore", &UICarSelectPanel::btnRestore)
      .Method("BtnClick", &UICarSelectPanel::BtnClick)
      .Method("InitData", &UICarSelectPanel::InitData)
      .Method("ShowPrevious", &UICarSelectPanel::ShowPrevious)
      .Method("ShowNext", &UICarSelectPanel::ShowNext);
}

// Seven digits hide float noise: 2.5 reads "2.5" and 215 reads "215". From 10000000 up the format
// changes to an exponent.
std::string UICarSelectPanel::StatText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

void UICarSelectPanel::Awake() {
  BasePanel::Awake();
  // The panel's own buttons call it from here: a template's calls can only name objects below
  // the button itself.
  if (btnUp) btnUp->onClick.AddListener([this] { BtnClick(); });
  if (btnPrev) btnPrev->onClick.AddListener([this] { ShowPrevious(); });
  if (btnNext) btnNext->onClick.AddListener([this] { ShowNext(); });
  if (btnRestore) btnRestore->onClick.AddListener([this] {
    if (showListener) showListener->RestoreRotate();
  });
  // Both home positions are read once, before anything here moves the two: OnEnter starts the card
  // 700 units lower, and RefreshCarInfo shifts the price for a car at its top level. Read later,
  // they could record a shifted place as home.
  if (infoCard) infoHome_ = infoCard->anchoredPosition;
  if (auto* rt = txtBtn ? txtBtn->GetComponent<RectTransform>() : nullptr) priceHome_ = rt->anchoredPosition;
}

void UICarSelectPanel::OnEnter() {
  BasePanel::OnEnter();
  HidePanelsBeneath(true);
  // The stand has to exist before InitData, whose RefreshCarInfo call puts the show model on it.
  EnsureStand();
  if (GameObject* s = stand_.get()) {
    s->SetActive(true);
    PlaceStand();
    LightStand(true);
  }
  // The cells are rebuilt on every entry, without their grow animation: cells growing in move
  // the list's centre over several cars, and each owned car passing it would become the car in
  // use.
  if (listView) {
    listView->AnimationTime = 0;
    listView->RemoveAllItems();
  }
  InitData();
  if (listView) listView->AnimationTime = kAnimationTime;
  LogCars();

  // One endless turn at a time, however often the garage is entered.
  spin_.Kill();
  if (GameObject* show = carShowObj.get()) {
    // One full turn takes 60 seconds. Incremental loops add each turn to the last, so the rotation
    // goes on without a jump.
    spin_ = Tween::Rotate(show->transform(), {0, 360, 0}, 60, RotateMode::WorldAxisAdd)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Incremental);
  }
  if (canvasGroup) {
    Tween::KillTweensOf(canvasGroup);
    canvasGroup->alpha = 0;
    UITween::Fade(canvasGroup, 1, 0.2f);
  }
  if (infoCard) {
    Tween::KillTweensOf(infoCard);
    infoCard->anchoredPosition = infoHome_ - Vector2{0, 700};
    UITween::AnchorPos(infoCard, infoHome_, 0.35f).SetEase(Ease::OutBack);
  }

  Broadcast(Constant::DelegateType::RefreshTopPanelBtn, "2");

  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  if (profile.GuideStep() == static_cast<int32_t>(Constant::GuideStep::guide_upgrade_1) &&
      !GlobalStaticData::isShowGuide) {
    // The step moves on before the guide is looked up, so it advances even when there is no
    // GuideManager to show it.
    profile.SetGuideStep(static_cast<int32_t>(Constant::GuideStep::guide_upgrade_2));
    if (GuideManager* guide = GuideManager::Instance()) {
      Transform* info = transform()->Find("PanelCarInfo");
      guide->TriggerGuideStart(Constant::GuideStep::guide_upgrade_2, btnUp ? btnUp->gameObject() : nullptr,
                               info ? info->gameObject() : nullptr);
    }
  }
}

// Gives, after the panel's name, a line such as "cars: 1 LV 3 owned, 2 LV 1 locked, in use 1,
// coins 250".
void UICarSelectPanel::LogCars() const {
  const PlayerPersistentData& profile = PlayerPersistentData::Instance();
  std::string line = name + " cars:";
  for (const auto& [carId, car] : profile.PlayerDataList()) {
    line += " " + carId + " LV " + std::to_string(car->lv) + (car->locked == 1 ? " owned," : " locked,");
  }
  Log::Info(line + " in use " + profile.CurrentCarId() + ", coins " + StatText(profile.Coins()));
}

void UICarSelectPanel::OnExit() {
  BasePanel::OnExit();
  spin_.Kill();
  // The glide's callback holds a plain pointer to the scroll, so it is not left running once the
  // garage is closed.
  glide_.Kill();
  if (GameObject* s = stand_.get()) s->SetActive(false);
  LightStand(false);
  HidePanelsBeneath(false);
}

void UICarSelectPanel::HidePanelsBeneath(bool hide) {
  // The show car is drawn before every panel, so a panel left showing under the garage (stage
  // select, when the garage is opened from it) would be drawn over the car.
  if (!hide) {
    // Only panels that this garage switched off are in the list, so one that was already inactive
    // stays so. A panel destroyed in the meantime gives null and is passed over.
    for (const Ref<GameObject>& g : hiddenBeneath_) {
      if (GameObject* go = g.get()) go->SetActive(true);
    }
    hiddenBeneath_.clear();
    return;
  }
  GameObject* holder = GameObject::Find("UIManager");
  UIManager* ui = holder ? holder->GetComponent<UIManager>() : nullptr;
  if (!ui) return;
  for (BasePanel* p : ui->StackSnapshot()) {
    if (!p || p == this || !p->gameObject()->activeSelf()) continue;
    p->gameObject()->SetActive(false);
    hiddenBeneath_.emplace_back(p->gameObject());
  }
}

// Borrows the first active light in the registry. `sun_` doubles as the mark that a light is
// borrowed: a second call with `on` returns early, since it would otherwise save the turned
// rotation as the one to restore.
void UICarSelectPanel::LightStand(bool on) {
  if (!on) {
    if (GameObject* sun = sun_.get()) sun->transform()->SetRotation(sunRotation_);
    sun_ = nullptr;
    return;
  }
  Camera* cam = Camera::main();
  if (!cam || sun_.get()) return;
  for (Light* l : RenderRegistry::lights()) {
    if (!l->isActiveAndEnabled()) continue;
    sun_ = l->gameObject();
    sunRotation_ = l->transform()->rotation();
    // With the camera heading 90 degrees and `keyLight` at (42, 35), the light gets a pitch of 42
    // and a heading of 125.
    const float yaw = cam->transform()->eulerAngles().y + keyLight.y;
    l->transform()->SetRotation(Quaternion::Euler({keyLight.x, yaw, 0}));
    return;
  }
}

// Fills `cellCarIds_` and `cells_` side by side, so one index serves both and also the list. Only
// these two are cleared here; the list itself must have been emptied first, as OnEnter does, or
// old cells would shift the indices.
void UICarSelectPanel::InitData() {
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  cellCarIds_.clear();
  cells_.clear();
  auto prefab = listView ? Resources::LoadPrefab(itemPrefab) : nullptr;
  if (listView && !prefab) Log::Error(name + " no cell template " + itemPrefab);
  int current = -1;
  for (const auto& [carId, record] : profile.PlayerDataList()) {
    auto row = GlobalStaticData::GetCarStaticData(carId, record->lv);
    if (!row) {
      // The profile keeps the car as it is; the garage just cannot show what it has no row for.
      Log::Error(name + " car " + carId + " at level " + std::to_string(record->lv) +
                 " has no row in the car table; it is left out of the garage");
      continue;
    }
    // Without a template the loop still reports cars that lack a row, but makes no cells, and the
    // method ends at the empty check below with nothing refreshed.
    if (!prefab) continue;
    GameObject* cell = Instantiate(*prefab, transform()->position(), transform()->rotation());
    cell->SetName("Car" + carId);
    listView->AddItem(cell);
    if (auto* item = cell->GetComponent<UICarSelectItemPanel>()) {
      item->SetData(*row);
      // In the profile's record `locked` is 1 for a car that is owned, so the lock mark takes the
      // opposite test.
      item->IsUnlock(record->locked != 1);
      item->IsSelect(false);
    }
    // Tapping a cell beside the middle one brings that car to the middle.
    const int index = static_cast<int>(cellCarIds_.size());
    // The index is captured by value, so each cell keeps its own place in the row. It counts the
    // cells made, not the profile's cars, because cars without a row are skipped.
    if (auto* tap = cell->GetComponentInChildren<Button>()) tap->onClick.AddListener([this, index] { GlideTo(index); });
    if (carId == profile.CurrentCarId()) current = index;
    cellCarIds_.push_back(carId);
    cells_.emplace_back(cell);
  }
  if (cellCarIds_.empty()) return;
  bool select = true;
  if (current < 0) {
    // Show the first car, but leave the car in use alone: opening the garage is no choice.
    Log::Warning(name + " the car in use \"" + profile.CurrentCarId() + "\" has no cell; showing " + cellCarIds_[0]);
    current = 0;
    select = false;
  }
  // The list's cells are laid out now, so that the first frame already finds the right car in
  // the middle; each cell is exactly the list's width, so index i sits in the middle at
  // i / (n - 1) of the scroll.
  UISystem::UpdateLayout();
  const int n = cellCount();
  // With five cars and the third in use, this is 2 / 4 = 0.5. A single car has no n - 1 to divide
  // by and sits at 0.
  listView->LocateTo(n > 1 ? static_cast<float>(current) / static_cast<float>(n - 1) : 0.0f);
  UISystem::UpdateLayout();
  selectShown_ = select;
  RefreshCarInfo(current, true);
  selectShown_ = true;
}

void UICarSelectPanel::Update() {
  // Repeated each frame so that the stand follows a moving camera or a change of screen size.
  PlaceStand();
  const int centred = CentredIndex();
  // No car in the middle (a drag has just begun) keeps the car on show.
  if (centred >= 0) RefreshCarInfo(centred, false);
  SnapToCentre(centred);
}

// Gives the index of the cell closest to the list's own x position, or -1 when the list is missing
// or empty or finds no such cell.
int UICarSelectPanel::CentredIndex() const {
  if (!listView || listView->ItemCount() == 0) return -1;
  int index = -1;
  listView->FindClosestChildPos(listView->transform()->position().x, index);
  return index;
}

void UICarSelectPanel::SnapToCentre(int index) {
  // Once the finger is off and the glide has slowed, the nearest car slides into the middle.
  auto* scroll = listView ? listView->GetComponent<ScrollRect>() : nullptr;
  const int n = cellCount();
  // A finger on the list or a running glide has priority; both set the same scroll position, and
  // this would pull against them.
  if (!scroll || index < 0 || n < 2 || scroll->dragging() || glide_.IsActive()) return;
  if (std::fabs(scroll->velocity().x) > 600) return;
  scroll->StopMovement();
  const float target = static_cast<float>(index) / static_cast<float>(n - 1);
  const float now = scroll->horizontalNormalizedPosition();
  const float gap = target - now;
  // Close enough counts as arrived: the position is set exactly once, and later frames, with a gap
  // of 0, write nothing.
  if (std::fabs(gap) < 0.0005f) {
    if (gap != 0) scroll->SetHorizontalNormalizedPosition(target);
    return;
  }
  // Closes a share of the gap per frame: at 60 frames a second 14 / 60, about 23 percent. The cap
  // of 1 keeps a frame longer than 1/14 second from overshooting. Unscaled time keeps it moving
  // when the game's clock is slowed or stopped.
  scroll->SetHorizontalNormalizedPosition(now + gap * std::min(1.0f, Time::unscaledDeltaTime() * 14.0f));
}

void UICarSelectPanel::ShowPrevious() { GlideTo(indexCur - 1); }

void UICarSelectPanel::ShowNext() { GlideTo(indexCur + 1); }

// Moves only the scroll; `indexCur` changes when Update sees another cell in the middle. An index
// past either end is clamped, so the callers may pass `indexCur` - 1 or + 1 unchecked. In a row of
// five, index 3 glides to 3 / 4 = 0.75.
void UICarSelectPanel::GlideTo(int index) {
  auto* scroll = listView ? listView->GetComponent<ScrollRect>() : nullptr;
  const int n = cellCount();
  if (!scroll || n < 2) return;
  index = std::clamp(index, 0, n - 1);
  glide_.Kill();
  scroll->StopMovement();
  const float from = scroll->horizontalNormalizedPosition();
  const float to = static_cast<float>(index) / static_cast<float>(n - 1);
  glide_ = Tween::Value(from, to, 0.25f, [scroll](float v) { scroll->SetHorizontalNormalizedPosition(v); })
               .SetEase(Ease::OutCubic)
               .SetTarget(scroll);
}

const std::string& UICarSelectPanel::shownCarId() const {
  // The method returns a reference, so the "no car" answer needs a string that outlives the call.
  static const std::string none;
  return indexCur >= 0 && indexCur < cellCount() ? cellCarIds_[static_cast<size_t>(indexCur)] : none;
}

UICarSelectItemPanel* UICarSelectPanel::Cell(int index) const {
  if (index < 0 || index >= static_cast<int>(cells_.size())) return nullptr;
  GameObject* g = cells_[static_cast<size_t>(index)].get();
  return g ? g->GetComponent<UICarSelectItemPanel>() : nullptr;
}

// Returns the profile's record for the car in that cell, or null for an index outside the row.
// BtnClick hands the record to CarPurchase::Apply, which changes its level.
CarPurchase::PlayerData* UICarSelectPanel::RecordAt(int index) const {
  if (index < 0 || index >= cellCount()) return nullptr;
  return PlayerPersistentData::Instance().GetPlayerData(cellCarIds_[static_cast<size_t>(index)]);
}

// `carId` is a place in the row here, while `item->carId` is the car's id in the profile. InitData
// and BtnClick force the refresh because what is shown can be out of date although the index is
// the same.
void UICarSelectPanel::RefreshCarInfo(int carId, bool isForce) {
  if (carId == indexCur && !isForce) return;
  if (carId < 0) carId = 0;
  if (carId >= cellCount()) return;
  indexCur = carId;
  CarPurchase::PlayerData* item = RecordAt(carId);
  if (!item) return;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  // Scrolling onto an owned car picks it; a car not owned is only looked at.
  // Showing the car already in use again picks nothing (the profile keeps a stored choice the
  // tables lack until the player really picks).
  if (item->locked == 1 && selectShown_ && item->carId != profile.CurrentCarId()) profile.SetCurrentCarId(item->carId);
  RefreshListViewItem(*item);
  // No arrow points past either end of the row.
  if (btnPrev) btnPrev->gameObject()->SetActive(indexCur > 0);
  if (btnNext) btnNext->gameObject()->SetActive(indexCur < cellCount() - 1);

  const CarPurchase::Offer offer = CarPurchase::For(*item, profile.Coins());
  const ConfigCar* now = offer.now.get();
  // When the offer has no next row, the current one stands in, so both sets of bars show the same
  // values.
  const ConfigCar* next = offer.next ? offer.next.get() : now;
  if (!now) return;

  if (txtCarName) txtCarName->SetText(now->name.value_or(""));
  // Texts and bars scale the same figures differently: a `maxspeed` of 21 reads "210" and fills 21
  // / 35 = 0.6 of its bar; an `accel` of 4 reads "400" and fills 4 / 10 = 0.4.
  if (txtSpeed) txtSpeed->SetText(StatText(now->maxspeed * 10));
  if (txtBoost) txtBoost->SetText(StatText(now->boost * 100));
  if (txtAcc) txtAcc->SetText(StatText(now->accel * 100));
  if (txtLv) txtLv->SetText("LV " + std::to_string(item->lv));
  auto fill = [](Image* img, float v) {
    if (img) img->SetFillAmount(v);
  };
  fill(imgSpeed_Cur, now->maxspeed / kSpeedFull);
  fill(imgBoost_Cur, now->boost / kBoostFull);
  fill(imgAcc_Cur, now->accel / kAccelFull);
  fill(imgSpeed_Next, next->maxspeed / kSpeedFull);
  fill(imgBoost_Next, next->boost / kBoostFull);
  fill(imgAcc_Next, next->accel / kAccelFull);

  ShowModel(now->model.value_or(""));

  // The button is first set up as for an affordable offer, undoing whatever the last car left,
  // then adjusted. The top-level case comes after the coin check because it must replace the
  // shortage colour too.
  bool usable = true;
  if (iconBtn) iconBtn->gameObject()->SetActive(true);
  if (txtTip) {
    txtTip->gameObject()->SetActive(true);
    txtTip->SetText(offer.kind == CarPurchase::Kind::Buy ? "BUY" : "LEVEL UP");
  }
  auto* priceRect = txtBtn ? txtBtn->GetComponent<RectTransform>() : nullptr;
  if (txtBtn) {
    txtBtn->SetColor(kPriceColor);
    txtBtn->SetText(std::to_string(offer.price));
    if (priceRect) priceRect->anchoredPosition = priceHome_;
  }
  if (!offer.affordable) {
    if (txtBtn) txtBtn->SetColor(kShortColor);
    usable = false;
  }
  if (offer.kind == CarPurchase::Kind::MaxLevel) {
    if (txtBtn) {
      txtBtn->SetColor(kPriceColor);
      txtBtn->SetText("MAX LEVEL");
      // Alone on the button, without the coin and the tip beside it.
      if (priceRect) priceRect->anchoredPosition = {0, 0};
    }
    if (iconBtn) iconBtn->gameObject()->SetActive(false);
    if (txtTip) txtTip->gameObject()->SetActive(false);
    usable = false;
  }
  // In debug mode the button works whatever the price or level; BtnClick passes the same flag on
  // to CarPurchase::Apply.
  if (Constant::isDebug) usable = true;
  if (btnUp) btnUp->SetInteractable(usable);
}

// The frame is updated on every cell, which clears it from the car shown before; the lock only on
// the cell of `item`, the one record passed in.
void UICarSelectPanel::RefreshListViewItem(const CarPurchase::PlayerData& item) {
  for (int i = 0; i < cellCount(); ++i) {
    if (UICarSelectItemPanel* cell = Cell(i)) {
      cell->IsSelect(i == indexCur);
      if (cellCarIds_[static_cast<size_t>(i)] == item.carId) cell->IsUnlock(item.locked != 1);
    }
  }
}

void UICarSelectPanel::BtnClick() {
  CarPurchase::PlayerData* item = RecordAt(indexCur);
  if (!item) return;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  // Read before Apply, which changes the level in this same record; the log line below needs both
  // values.
  const int32_t levelBefore = item->lv;
  const CarPurchase::Result result = CarPurchase::Apply(*item, profile, Constant::isDebug);
  // A refusal ends without a message, while a lack of coins raises an alert. Neither reaches the
  // sound, the animations or the redraw.
  if (result == CarPurchase::Result::Refused) return;
  if (result == CarPurchase::Result::NotEnoughCoins) {
    GlobalStaticData::ShowAlert(kNotEnoughCoins);
    return;
  }
  // The purchase sound and burst only once the coins are paid.
  SoundManager::Get().PlayClip(Constant::reachcoin, false, 1.0f);
  if (goArmUpgrade) goArmUpgrade->SetAnimation(0, "newAnimation", false);
  if (result == CarPurchase::Result::Bought) {
    if (UICarSelectItemPanel* cell = Cell(indexCur)) cell->PlayeUnlockEffect();
    Log::Info(name + " bought car " + item->carId + " at level " + std::to_string(item->lv) + "; coins left " +
              StatText(profile.Coins()));
  } else {
    Log::Info(name + " car " + item->carId + " raised from level " + std::to_string(levelBefore) + " to " +
              std::to_string(item->lv) + "; coins left " + StatText(profile.Coins()));
  }
  if (GameObject* show = carShowObj.get()) {
    // This stops the turning as well as an earlier punch, since both run on the same transform.
    // The scale is put back to 1 in case a punch was cut short, and the endless turn is started
    // again after the new punch.
    Tween::KillTweensOf(show->transform(), false);
    show->transform()->SetLocalScale({1, 1, 1});
    Tween::PunchScale(show->transform(), {0.12f, 0.12f, 0.12f}, 0.45f, 6, 0.6f);
    spin_ = Tween::Rotate(show->transform(), {0, 360, 0}, 60, RotateMode::WorldAxisAdd)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Incremental);
  }
  // The index has not changed, but level, price and lock may have, so the refresh has to be
  // forced.
  RefreshCarInfo(indexCur, true);
  Broadcast(Constant::DelegateType::RefreshTopPanel, "");
}

// Runs its search only while there is no holder for the model. A holder named by the template is
// used where it is: `stand_` then stays empty, and PlaceStand returns without moving anything.
// Otherwise a "CarStand" already in the scene is preferred to a new clone.
void UICarSelectPanel::EnsureStand() {
  if (carShowObj.get()) return;
  GameObject* stand = GameObject::Find("CarStand");
  if (!stand) {
    auto prefab = Resources::LoadPrefab(carStand);
    if (!prefab) {
      Log::Error(name + " no stand template " + carStand + "; the garage shows no car model");
      return;
    }
    stand = Instantiate(*prefab);
    stand->SetName("CarStand");
  }
  stand_ = stand;
  Transform* turntable = stand->transform()->Find("Turntable");
  // A stand without a "Turntable" child turns as a whole.
  carShowObj = turntable ? turntable->gameObject() : stand;
  if (showListener) showListener->Obj = carShowObj.get();
}

void UICarSelectPanel::PlaceStand() {
  GameObject* stand = stand_.get();
  Camera* cam = Camera::main();
  if (!stand || !cam) return;
  // The distance at which `showWidth` spans the screen's width, on the ray through the chosen
  // point of the screen; the stand faces the camera's heading, level with the ground.
  const float halfFov = cam->verticalFieldOfView() * 0.5f * 3.14159265f / 180.0f;
  const float aspect = std::max(0.1f, cam->aspect());
  // With a vertical field of view of 60 degrees, an aspect of 0.5 and a `showWidth` of 6.4, this
  // is 6.4 / (2 * 0.577 * 0.5), about 11.1. The lower limit on the aspect keeps the divisor away
  // from zero.
  const float distance = showWidth / (2.0f * std::tan(halfFov) * aspect);
  const float w = static_cast<float>(std::max(1, Screen::width()));
  const float h = static_cast<float>(std::max(1, Screen::height()));
  // The point is scaled from fractions to pixels: (0.5, 0.6) on a 1080 by 1920 screen becomes
  // (540, 1152).
  const Ray ray = cam->ScreenPointToRay({standScreenPoint.x * w, standScreenPoint.y * h});
  stand->transform()->SetPosition(ray.GetPoint(distance));
  const float yaw = cam->transform()->eulerAngles().y;
  stand->transform()->SetRotation(Quaternion::Euler({0, yaw, 0}));
}

void UICarSelectPanel::ShowModel(const std::string& model) {
  GameObject* show = carShowObj.get();
  if (!show) return;
  if (Transform* old = show->transform()->Find("Car")) {
    // Detaching takes the old model off the stand at once, whenever Destroy takes effect, so the
    // next search for "Car" cannot find it again.
    old->SetParent(nullptr, false);
    Destroy(old->gameObject());
  }
  // A model of "3" with the default folder gives "Prefabs/Garage/Show/Car3". The old model is
  // already gone by now, so a missing prefab leaves the stand empty instead of showing the wrong
  // car.
  const std::string path = showModelFolder + "Car" + model;
  auto prefab = Resources::LoadPrefab(path);
  if (!prefab) {
    Log::Error(name + " no show model " + path);
    return;
  }
  GameObject* car = Instantiate(*prefab, show->transform());
  // The fixed name is what the search above relies on to remove this model when the next one
  // comes.
  car->SetName("Car");
  car->transform()->SetLocalPosition({0, 0, 0});
}

void UICarSelectPanel::Broadcast(Constant::DelegateType type, const std::string& text) {
  DelegateManager::OnDelegateEvent(type, text);
}

}  // namespace fr
