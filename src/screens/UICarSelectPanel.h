#pragma once
#include <string>
#include <vector>

#include "core/Constant.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"
#include "screens/CarPurchase.h"
#include "ui/BasePanel.h"

namespace fr {

class Button;
class CarShowListener;
class GameObject;
class Image;
class ListView;
class RectTransform;
class SkeletonGraphic;
class Text;
class UICarSelectItemPanel;

// The garage: a sideways list of car cells; the car in the middle is on show with its name,
// level and stat bars (this level and what the button would give), its model turning on a stand
// in front of the menu camera, and one button that buys it or raises its level for coins.
// Scrolling onto an owned car makes it the car in use. Every purchase and upgrade is saved at
// once; the choice of car is saved with the next save.
class UICarSelectPanel : public BasePanel {
 public:
  ListView* listView = nullptr;
  // Resource path of the cell template, cloned once per car.
  std::string itemPrefab = "Prefabs/UI/Garage/CarCell";
  // The turning part of the stand that holds the show model; made from `carStand` on the first
  // entry when the template names none.
  Ref<GameObject> carShowObj;
  // Resource path of the stand template, and how it is framed: the stand stands on the ray
  // through this point of the screen (0..1 from the bottom-left) at the distance at which a car
  // `showWidth` long fills the screen's width.
  std::string carStand = "Prefabs/Garage/CarStand";
  Vector2 standScreenPoint{0.5f, 0.6f};
  float showWidth = 6.4f;
  // While the garage is open the scene's sun shines over the camera's shoulder onto the show
  // car: its pitch and its heading relative to the camera's, in degrees. Put back on exit.
  Vector2 keyLight{42, 35};
  // Resource folder of the show models ("Car" + the table's model).
  std::string showModelFolder = "Prefabs/Garage/Show/";

  Text* txtCarName = nullptr;
  Text* txtSpeed = nullptr;
  Text* txtBoost = nullptr;
  Text* txtAcc = nullptr;
  Text* txtLv = nullptr;
  Image* imgSpeed_Cur = nullptr;
  Image* imgBoost_Cur = nullptr;
  Image* imgAcc_Cur = nullptr;
  Image* imgSpeed_Next = nullptr;
  Image* imgBoost_Next = nullptr;
  Image* imgAcc_Next = nullptr;
  Button* btnUp = nullptr;
  Image* iconBtn = nullptr;
  Text* txtBtn = nullptr;
  Text* txtTip = nullptr;
  SkeletonGraphic* goArmUpgrade = nullptr;
  // The drag area over the show car; pointed at the stand once it exists.
  CarShowListener* showListener = nullptr;
  // The card with the texts, bars and button, slid in on entry.
  RectTransform* infoCard = nullptr;
  // The arrows beside the list and the button that turns the show car back to its first angle.
  Button* btnPrev = nullptr;
  Button* btnNext = nullptr;
  Button* btnRestore = nullptr;

  static constexpr const char* kNotEnoughCoins = "Gold Is Not Enough！you can get it through stages or quests.";
  // Full bars: a top speed of 35, a nitro of 5 s, an acceleration of 10.
  static constexpr float kSpeedFull = 35, kBoostFull = 5, kAccelFull = 10;

  void Awake() override;
  void OnEnter() override;
  void OnExit() override;
  void Update() override;

  void InitData();
  // Shows car `carId` (an index into the list); does nothing when that car is already shown,
  // unless `isForce`.
  void RefreshCarInfo(int carId, bool isForce);
  void RefreshListViewItem(const CarPurchase::PlayerData& item);
  void BtnClick();
  // The arrows beside the list: glide the car before or after the one on show into the middle.
  void ShowPrevious();
  void ShowNext();

  // For tests and the event stream.
  int shownIndex() const { return indexCur; }
  const std::string& shownCarId() const;
  int cellCount() const { return static_cast<int>(cellCarIds_.size()); }
  UICarSelectItemPanel* Cell(int index) const;
  GameObject* Stand() const { return stand_.get(); }

  // A number as the stats read: no trailing zeros, at most seven significant digits.
  static std::string StatText(float v);

  static void Reflect(Reflector<UICarSelectPanel>& r);

 private:
  CarPurchase::PlayerData* RecordAt(int index) const;
  void EnsureStand();
  void PlaceStand();
  void LightStand(bool on);
  void HidePanelsBeneath(bool hide);
  void ShowModel(const std::string& model);
  int CentredIndex() const;
  void SnapToCentre(int index);
  void GlideTo(int index);
  // Tells the menu's top bar (through the broadcast hub) to redraw or to raise a tab.
  void Broadcast(Constant::DelegateType type, const std::string& text);
  // One log line with every car of the profile, for whoever reads the log after a visit.
  void LogCars() const;

  int indexCur = 0;
  // Whether showing an owned car makes it the car in use (not while the garage opens on a car
  // other than the one in use).
  bool selectShown_ = true;
  // The car id of each cell, in list order.
  std::vector<std::string> cellCarIds_;
  std::vector<Ref<GameObject>> cells_;
  Ref<GameObject> stand_;
  TweenHandle spin_;
  TweenHandle glide_;
  Vector2 infoHome_;
  Vector2 priceHome_;
  Ref<GameObject> sun_;
  std::vector<Ref<GameObject>> hiddenBeneath_;
  Quaternion sunRotation_;
};

}  // namespace fr
