#include "flow/UIGuidePanel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "flow/GuideManager.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/skeletal/SkeletonGraphic.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fr {

FR_REGISTER(UIGuidePanel, BasePanel);

void UIGuidePanel::Reflect(Reflector<UIGuidePanel>& r) {
  r.Field("countdown", &UIGuidePanel::countdown)
      .Field("ping", &UIGuidePanel::ping)
      .Field("specialStep", &UIGuidePanel::specialStep)
      .Field("clickTimes", &UIGuidePanel::clickTimes)
      .Method("BtnClick", &UIGuidePanel::BtnClick)
      .Method("BtnSpeedUp", &UIGuidePanel::BtnSpeedUp)
      .Method("HidAll", &UIGuidePanel::HidAll)
      .Method("DelayF", &UIGuidePanel::DelayF)
      .Method("StopDelayF", &UIGuidePanel::StopDelayF);
}

namespace {
template <class T>
T* ChildComponent(Transform* root, std::string_view name) {
  Transform* t = root->FindDeep(name);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

void SetActive(GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}
template <class C>
void SetActive(const Ref<C>& c, bool on) {
  if (C* p = c.get()) SetActive(p->gameObject(), on);
}

// Places a part of the overlay at `p` from the overlay's centre. Through the rectangle: a part
// that has not been laid out yet (hidden since the overlay was made) would lose a move made
// through its transform at its first layout.
void PlaceLocal(Transform* t, const Vector3& p) {
  if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) {
    rt->anchoredPosition = Vector2(p.x, p.y);
  } else {
    t->SetLocalPosition(p);
  }
}

// The texts of the main steps that speak; the others show a finger or only the mask.
const char* SpeechOf(int32_t step) {
  switch (step) {
    case 0: return "You can swipe left or right to change the line!";
    case 3: return "Hold press the left or right side of the screen to turn a corner！";
    case 5: return "Get to your destination before the Mission Time runs out! ！Press the Boost button!";
    case 7:
    case 18: return "Nice work，now you can choose a stage to try the skills you just learned.";
    case 9: return "Honey, your performance is so good, I must give you some rewards!";
    case 11:
      return "You can click 'Collect' to receive a single reward, or click 'Collect All' to receive all the rewards. "
             "Please come and try.";
    case 13: return "Maybe you should upgrade your taxi, it will make easier for you to clear other stages!";
    case 15: return "You can upgrade your taxi now, also buy a new taxi, as you wish！";
    case 20:
      return "You can Crush everything in Crush Mode! It does not consume fuel but requires 3 hours of preparation time "
             "each time, so pay attention.";
    default: return nullptr;
  }
}

constexpr const char* kTurnBackSpeech =
    "If you see the distance numbers turn red, maybe we are in the wrong direction, let's turn around!";
}  // namespace

void UIGuidePanel::Awake() {
  BasePanel::Awake();
  Transform* root = transform();
  guider = ChildComponent<SkeletonGraphic>(root, "guider");
  finger = ChildComponent<SkeletonGraphic>(root, "finger");
  arrow = ChildComponent<SkeletonGraphic>(root, "arrow");
  if (Transform* t = root->FindDeep("textPanel")) textPanel = t->gameObject();
  text = ChildComponent<Text>(root, "text");
  btn = ChildComponent<Button>(root, "btn");
  btn_speed = ChildComponent<Button>(root, "btn_speed");
  canvas = GetComponent<CanvasGroup>();
  // The overlay may hang under a paused top bar: its own group decides, not its parents'.
  if (CanvasGroup* g = canvas.get()) g->ignoreParentGroups = true;
  if (Button* b = btn.get()) b->onClick.AddListener([this] { BtnClick(); });
  if (Button* b = btn_speed.get()) b->onClick.AddListener([this] { BtnSpeedUp(); });
  // Every skeleton plays on while the game beneath is paused or slowed. (A refused file has
  // been logged with its item by the skeleton itself and just draws nothing.)
  for (SkeletonGraphic* g : {guider.get(), finger.get(), arrow.get()}) {
    if (g) g->unscaledTime = true;
  }
  SetActive(btn_speed, false);
}

void UIGuidePanel::initData() {
  GlobalStaticData::PauseGame(true);
  specialStep = -1;
  const int32_t step = GuideManager::CurrentStep();
  SetActive(btn_speed, step == kNitroStep);
  if (const char* msg = SpeechOf(step)) {
    ShowGuider(msg);
    return;
  }
  switch (step) {
    case 1: ShowFinger(250, 0, 0, "zuo"); break;
    case 2: ShowFinger(-250, 0, 0, "you"); break;
    case 4: ShowFinger(-250, 0, 0, "changan"); break;
    case 6: ShowFinger(250, -850, 0, "dian"); break;
    case 8:
    case 10:
    case 12:
    case 14:
    case 16:
    case 17:
    case 19:
      clickTimes = 0;
      HidAll();
      break;
    default: break;  // the tutorial is over: nothing to show
  }
}

void UIGuidePanel::ShowSpecialGuide(int32_t step) {
  specialStep = step;
  // The main step's content was drawn first: the turn-back lesson replaces all of it.
  clickTimes = 5;
  SetActive(btn_speed, false);
  GlobalStaticData::PauseGame(true);
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  if (step == 0) {
    profile.SetGuideTurnBack(1);
    ShowGuider(kTurnBackSpeech);
  } else if (step == 1) {
    profile.SetGuideTurnBack(2);
    ShowFinger(0, -250, 0, "xiahua");
  }
}

void UIGuidePanel::SetShown(bool bubble, bool character, bool fingerOn, bool arrowOn, bool button) {
  SetActive(textPanel.get(), bubble);
  SetActive(guider, character);
  SetActive(finger, fingerOn);
  SetActive(arrow, arrowOn);
  SetActive(btn, button);
}

void UIGuidePanel::SetBlocking() {
  if (CanvasGroup* g = canvas.get()) {
    g->SetInteractable(true);
    g->blocksRaycasts = true;
  }
}

namespace {
// The game's font has no full-width punctuation: the speech keeps its own text, and shows the
// marks as their plain forms.
std::string Printable(const std::string& msg) {
  static const std::pair<const char*, const char*> kMarks[] = {{"\xEF\xBC\x8C", ", "}, {"\xEF\xBC\x81", "!"}};
  std::string out = msg;
  for (const auto& [wide, plain] : kMarks) {
    for (size_t at = out.find(wide); at != std::string::npos; at = out.find(wide, at)) {
      out.replace(at, 3, plain);
      at += std::char_traits<char>::length(plain);
    }
  }
  return out;
}
}  // namespace

void UIGuidePanel::ShowGuider(const std::string& msg) {
  speech_ = msg;
  if (Text* t = text.get()) t->SetText(Printable(msg));
  SetShown(true, true, false, false, true);
  if (Button* b = btn.get()) b->SetInteractable(true);
  SetBlocking();
  if (SkeletonGraphic* g = guider.get()) {
    g->SetAnimation(0, "talking", true);
    g->AddAnimation(0, "idle", true, 2.0f);
    // In from the right edge, overshooting a little as it stops.
    auto* rt = g->GetComponent<RectTransform>();
    Tween::KillTweensOf(g);
    PlaceLocal(g->transform(), Vector3(800, -190, 0));
    if (rt) {
      Tween::Value(800, 320, 0.3f, [rt](float x) { rt->anchoredPosition.x = x; })
          .SetEase(Ease::OutBack)
          .SetTarget(g)
          .SetUpdate(true);
    }
  }
  showing_ = "speech";
}

void UIGuidePanel::ShowFinger(float pos_x, float pos_y, float pos_z, const std::string& animName) {
  // Shown first: a hidden object's move would be undone by the layout when it shows.
  SetShown(false, false, true, false, false);
  if (SkeletonGraphic* g = finger.get()) {
    g->SetAnimation(0, animName, true);
    PlaceLocal(g->transform(), Vector3(pos_x, pos_y, pos_z));
  }
  SetBlocking();
  showing_ = "finger " + animName;
}

void UIGuidePanel::HidAll() {
  SetShown(false, false, false, false, true);
  if (Button* b = btn.get()) b->SetInteractable(true);
  SetBlocking();
  showing_ = "mask";
}

GameObject* UIGuidePanel::CopyAbove(GameObject* original) {
  GameObject* copy = Instantiate(original, transform());
  if (!copy) return nullptr;
  copy->transform()->SetAsLastSibling();
  copy->transform()->SetLocalScale(transform()->localScale());
  copy->transform()->SetPosition(original->transform()->position());
  if (!copy->activeSelf()) copy->SetActive(true);
  return copy;
}

GameObject* UIGuidePanel::SetMaskAndBtnHiglight(GameObject* lightObj, GameObject* lightObj1, bool isClick) {
  // A missing or hidden element cannot be pressed: the step then ends with the screen-wide button.
  if (!lightObj || !lightObj->activeInHierarchy()) {
    if (lightObj) Log::Warning("UIGuidePanel: \"" + lightObj->name() + "\" is not shown; the whole screen advances");
    return nullptr;
  }
  GameObject* copy = CopyAbove(lightObj);
  if (!copy) return nullptr;
  objClone = copy;
  original_ = lightObj;
  if (lightObj1 && lightObj1->activeInHierarchy()) {
    if (GameObject* second = CopyAbove(lightObj1)) {
      objClone1_ = second;
      original1_ = lightObj1;
      // The second copy only shows where to look. It lies above the first and may hold a copy
      // of the very element to press (the info card around its button): touches go through it.
      for (Button* b : second->GetComponentsInChildren<Button>(true)) b->SetInteractable(false);
      for (Graphic* g : second->GetComponentsInChildren<Graphic>(true)) g->raycastTarget = false;
    }
  }
  // The element's button may sit on a part of it; the copy has the same parts in the same order.
  Button* copyBtn = copy->GetComponentInChildren<Button>(true);
  if (isClick && copyBtn) {
    Ref<Button> orig = lightObj->GetComponentInChildren<Button>(true);
    copyBtn->onClick.persistent.clear();
    copyBtn->onClick.RemoveAllListeners();
    copyBtn->onClick.AddListener([this, orig] {
      // The original's own actions first (it may be out of coins or otherwise not usable now:
      // then only the lesson moves on), then the lesson.
      if (Button* o = orig.get(); o && o->interactable && o->gameObject()->activeInHierarchy()) o->onClick.Invoke();
      BtnClick();
    });
    // The copy always works, whatever state the original was copied in.
    copyBtn->SetInteractable(true);
    if (Button* b = btn.get()) b->SetInteractable(false);
  } else if (copyBtn) {
    copyBtn->SetInteractable(false);
  }
  return copy;
}

void UIGuidePanel::KeepSpeechClearOf(GameObject* element) {
  // The bubble sits above the character; where the copied element would be covered by it, it
  // moves above the element, else beside it, else below it. Run every frame: the element may
  // still be sliding in or not laid out yet when it is copied.
  GameObject* bubble = textPanel.get();
  auto* bubbleRect = bubble ? bubble->GetComponent<RectTransform>() : nullptr;
  auto* elementRect = element ? element->GetComponent<RectTransform>() : nullptr;
  const float scale = transform()->lossyScale().y;
  if (!bubbleRect || !elementRect || scale <= 0) return;
  if (!bubbleHome_.placed) bubbleHome_ = {bubbleRect->anchoredPosition, bubbleRect->sizeDelta, true};
  const Vector3 d = element->transform()->position() - transform()->position();
  const float ex = d.x / scale, ey = d.y / scale;
  const Rect r = elementRect->rect();
  const float s = element->transform()->lossyScale().y / scale;
  const float hw = r.width * 0.5f * s, hh = r.height * 0.5f * s;
  constexpr float kGap = 30, kTop = 760, kEdge = 520;  // the top bar's lower edge; the screen's side
  Vector2 at = bubbleHome_.pos, size = bubbleHome_.size;
  const auto clear = [&] {
    return at.x - size.x / 2 > ex + hw || at.x + size.x / 2 < ex - hw || at.y - size.y / 2 > ey + hh ||
           at.y + size.y / 2 < ey - hh;
  };
  if (!clear()) {
    at.y = ey + hh + kGap + size.y / 2;
    if (at.y + size.y / 2 > kTop) {
      // Beside it, on the wider side, a little taller to hold the same words.
      const float left = ex < 0 ? ex + hw + kGap : -kEdge, right = ex < 0 ? kEdge : ex - hw - kGap;
      size = Vector2(right - left, bubbleHome_.size.y * 1.3f);
      at = Vector2((left + right) / 2, std::min(ey, kTop - size.y / 2));
      if (size.x < 420) {
        size = bubbleHome_.size;
        at = Vector2(bubbleHome_.pos.x, ey - hh - kGap - size.y / 2);
      }
    }
  }
  bubbleRect->anchoredPosition = at;
  bubbleRect->sizeDelta = size;
}

void UIGuidePanel::ShowArrow(bool isShow, float pos_x, float pos_y, float pos_z, int32_t dis, float posDalt) {
  SkeletonGraphic* a = arrow.get();
  if (!a) return;
  SetActive(a->gameObject(), isShow);
  arrowPlace_ = {Vector3(pos_x, pos_y, pos_z), dis, posDalt};
  switch (dis) {
    case 1: a->transform()->SetLocalEulerAngles(Vector3(0, 0, 0)); break;
    case 2: a->transform()->SetLocalEulerAngles(Vector3(0, 0, 90)); break;
    case 3: a->transform()->SetLocalEulerAngles(Vector3(0, 0, 180)); break;
    case 4: a->transform()->SetLocalEulerAngles(Vector3(0, 0, -90)); break;
    default: PlaceLocal(a->transform(), arrowPlace_.pos); break;
  }
  PlaceArrow();
}

void UIGuidePanel::PlaceArrow() {
  SkeletonGraphic* a = arrow.get();
  const GameObject* target = objClone.get();
  if (!a || !a->gameObject()->activeSelf() || arrowPlace_.dis < 1 || arrowPlace_.dis > 4) return;
  // Beside the copy, on the side `dis` names, pointing at it.
  const Vector3 at = target ? target->transform()->position() : arrowPlace_.pos;
  const float scale = transform()->lossyScale().x;
  const float d = 150.0f * arrowPlace_.posDalt * scale;
  const float z = arrowPlace_.pos.z;
  static const float kSide[5][2] = {{0, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  static const float kTurn[5] = {0, 0, 90, 180, -90};
  // The arrow's tail reaches this far behind its origin (bobbing included), in canvas units; a
  // target near the screen's edge on the named side gets the arrow from above (or below) instead,
  // so the arrow is never cut by the edge. The overlay covers the screen, whatever its shape.
  constexpr float kTail = 300;
  float halfW = 540, halfH = 960;
  if (const auto* own = GetComponent<RectTransform>(); own && own->rect().width > 0 && own->rect().height > 0) {
    halfW = own->rect().width * 0.5f;
    halfH = own->rect().height * 0.5f;
  }
  int dis = arrowPlace_.dis;
  if (scale > 0) {
    const Vector3 rel = at - transform()->position();
    const float lx = rel.x / scale, ly = rel.y / scale, reach = 150.0f * arrowPlace_.posDalt + kTail;
    const auto fits = [&](int side) {
      return std::abs(lx + kSide[side][0] * reach) <= halfW && std::abs(ly + kSide[side][1] * reach) <= halfH;
    };
    if (!fits(dis)) {
      for (int other : {1, 3, 2, 4}) {
        if (fits(other)) {
          dis = other;
          break;
        }
      }
    }
  }
  // Close to the copy's edge (the tip sits a little ahead of the origin): a small button would
  // otherwise get the arrow floating far off it, over the words around it. Never further out.
  float along = d;
  const auto* targetRect = target ? target->GetComponent<RectTransform>() : nullptr;
  if (targetRect && scale > 0) {
    const Rect r = targetRect->rect();
    const float half = 0.5f * (kSide[dis][0] != 0 ? r.width : r.height) * target->transform()->lossyScale().x;
    along = std::clamp(half + 10.0f * scale, 60.0f * scale, d);
  }
  a->transform()->SetLocalEulerAngles(Vector3(0, 0, kTurn[dis]));
  a->transform()->SetPosition(Vector3(at.x + kSide[dis][0] * along, at.y + kSide[dis][1] * along, z));
}

void UIGuidePanel::BtnClick() {
  if (GuideManager::CurrentStep() == kUpgradeStep && clickTimes < 4 && specialStep == -1) {
    ++clickTimes;
    return;
  }
  countdown = false;
  if (specialStep == -1) {
    GuideManager::Instance()->NextGuide();
  } else {
    GuideManager::Instance()->NextGuideForSpecial(specialStep);
  }
}

void UIGuidePanel::BtnSpeedUp() {
  if (GuideManager::CurrentStep() != kNitroStep) return;
  GameObject* taxi = GameObject::Find("Taxi");
  if (!taxi) return;
  // The gauge does not fill while the game is paused under the lesson: the lesson's press
  // always has a full one.
  taxi->SendMessage("FillNitroGauge");
  taxi->SendMessage("SpeedUp");
}

void UIGuidePanel::DelayF(float dalte) {
  lastTime = Time::unscaledTime();
  ping = dalte;
  countdown = true;
}

void UIGuidePanel::StopDelayF() {
  countdown = false;
  lastTime = 0;
}

void UIGuidePanel::FollowOriginals() {
  // The copies keep to their originals, which may still be sliding in, and show their words: the
  // upgrade button's price changes under the lesson's taps.
  const auto follow = [](GameObject* copy, GameObject* original) {
    if (!copy || !original) return;
    copy->transform()->SetPosition(original->transform()->position());
    const auto from = original->GetComponentsInChildren<Text>(true);
    const auto to = copy->GetComponentsInChildren<Text>(true);
    if (from.size() != to.size()) return;  // not the same shape any more: leave the copy as made
    for (size_t i = 0; i < from.size(); ++i) to[i]->SetText(from[i]->text());
  };
  follow(objClone.get(), original_.get());
  follow(objClone1_.get(), original1_.get());
}

void UIGuidePanel::Update() {
  FollowOriginals();
  PlaceArrow();
  if (showing_ == "speech" && objClone) KeepSpeechClearOf(original_.get());
  if (countdown && Time::unscaledTime() - lastTime > ping) {
    countdown = false;
    BtnClick();
  }
}

void UIGuidePanel::OnDisable() { StopDelayF(); }

std::string UIGuidePanel::Showing() const { return showing_; }

const std::string& UIGuidePanel::SpeechText() const {
  static const std::string none;
  return showing_ == "speech" ? speech_ : none;
}

}  // namespace fr
