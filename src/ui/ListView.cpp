/*
 * Keeps an ordered list of items in step with the children of a layout group, and sizes that group
 * so the scroll area can reach its ends. Adding and removing change the list and the content
 * length at once, while the item's own growing or shrinking is spread over later frames by
 * routines. Each such routine holds a token and gives up when a newer one is issued for its item.
 * Update separately picks the item closest to the control and scales the items to match.
 * InitLayout must have found a layout group before content lengths mean anything.
 */
#include "ui/ListView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/tween/Tween.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace fr {

FR_REGISTER(ListView, Behaviour);
FR_REGISTER(ListView1, ListView);

void ListView::Reflect(Reflector<ListView>& r) {
  r.Field("_scrollRect", &ListView::_scrollRect)
      .Field("_layout", &ListView::_layout)
      .Field("_padding", &ListView::_padding)
      .Field("_spacing", &ListView::_spacing)
      .Field("CenterScale", &ListView::CenterScale)
      .Field("UnCenterScale", &ListView::UnCenterScale)
      .Field("ToCenterTime", &ListView::ToCenterTime)
      .Field("NewElementOnTop", &ListView::NewElementOnTop)
      .Field("FixedElementLength", &ListView::FixedElementLength)
      .Field("AnimationTime", &ListView::AnimationTime);
}

ListView::ListView() {
  RemoveMethod = [](GameObject* item) { Destroy(item); };
}

void ListView::Awake() {
  // The group is found first, then given the stored padding and spacing, so values set before this
  // point are not lost.
  InitLayout();
  if (_content) {
    _content->padding = _padding;
    _content->spacing = _spacing;
  }
}

void ListView::InitLayout() {
  if (!_scrollRect) _scrollRect = GetComponent<ScrollRect>();
  auto* vertical = GetComponentInChildren<VerticalLayoutGroup>(true);
  auto* horizontal = GetComponentInChildren<HorizontalLayoutGroup>(true);
  // Both kinds of group may exist under the control; the layout setting decides which one is used,
  // and the scroll area is limited to the same direction.
  LayoutGroup* chosen = _layout == Layout::Horizontal ? static_cast<LayoutGroup*>(horizontal) : vertical;
  if (_scrollRect) {
    _scrollRect->horizontal = _layout == Layout::Horizontal;
    _scrollRect->vertical = _layout == Layout::Vertical;
    if (chosen) _scrollRect->content = chosen->GetComponent<RectTransform>();
  }
  // Here _content stays as it was; while it is null, content() returns null, lengths read as 0,
  // and AddItem parents items to the control itself.
  if (!chosen) {
    Log::Error(name() + ": ListView finds no " +
               (_layout == Layout::Horizontal ? "horizontal" : "vertical") + " layout group for its items");
    return;
  }
  chosen->gameObject()->SetActive(true);
  _content = chosen;
}

RectTransform* ListView::content() const { return _content ? _content->GetComponent<RectTransform>() : nullptr; }

void ListView::SetPadding(const RectOffset& p) {
  _padding = p;
  if (_content) _content->padding = p;
  SetContentLength(CalcContentLength());
}

void ListView::SetSpacing(float s) {
  _spacing = s;
  if (_content) _content->spacing = s;
  SetContentLength(CalcContentLength());
}

float ListView::LengthOf(RectTransform* rt) const {
  if (!rt) return 0;
  // Read from the anchors rather than the last layout pass: lengths change between passes
  // (adds, the grow animation) and must be seen at once.
  const int a = axis();
  const float aMin = a == 0 ? rt->anchorMin.x : rt->anchorMin.y;
  const float aMax = a == 0 ? rt->anchorMax.x : rt->anchorMax.y;
  const float delta = a == 0 ? rt->sizeDelta.x : rt->sizeDelta.y;
  // With both anchors at one point the size delta is the length. Otherwise the anchors take a
  // share of the parent: anchors 0.25 and 0.75 in a 400 wide parent with a delta of 20 give 400 *
  // 0.5 + 20 = 220.
  if (aMin == aMax) return delta;
  const Rect& parent = rt->parentRect();
  return (a == 0 ? parent.width : parent.height) * (aMax - aMin) + delta;
}

float ListView::AxisPosition(const Transform* t) const {
  const Vector3 p = t->position();
  return axis() == 0 ? p.x : p.y;
}

float ListView::contentLength() const { return LengthOf(content()); }

void ListView::SetContentLength(float length) {
  if (RectTransform* c = content()) {
    c->SetSizeWithCurrentAnchors(axis() == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, length);
  }
}

float ListView::CalcContentLength() const {
  RectTransform* c = content();
  if (!c) return 0;
  const auto& children = c->transform()->children();
  float sum = 0;
  for (Transform* child : children) sum += LengthOf(child->gameObject()->GetComponent<RectTransform>());
  const float margins = axis() == 0 ? _padding.horizontal() : _padding.vertical();
  // Gaps lie between children, hence one fewer than their count: three items of 100 with spacing
  // 10 and margins of 10 in total give 20 + 300 + 10 = 330. It counts children, so an item still
  // shrinking out is included.
  return _spacing * (static_cast<float>(children.size()) - 1) + sum + margins;
}

void ListView::AdjustContentLength(RectTransform* itemTrans, int power) {
  // With FixedElementLength the first item measured sets the length used for all later ones;
  // otherwise each item is measured on its own. A negative _itemLenght means nothing has been
  // measured yet.
  if (!FixedElementLength || _itemLenght < 0) _itemLenght = LengthOf(itemTrans);
  const float step = _itemLenght + _spacing;
  SetContentLength(contentLength() + (power < 0 ? -step : step));
}

void ListView::AddItem(GameObject* item, int index) {
  if (!item) return;
  RectTransform* c = content();
  item->transform()->SetParent(c ? c->transform() : transform(), true);
  // A negative index means no position was given, and NewElementOnTop then picks the end. In each
  // branch the list position and the sibling position change together, because the layout group
  // orders by siblings.
  if (index < 0) {
    if (NewElementOnTop) {
      _items.insert(_items.begin(), item);
      item->transform()->SetAsFirstSibling();
    } else {
      _items.emplace_back(item);
      item->transform()->SetAsLastSibling();
    }
  } else {
    if (index > ItemCount()) {
      index = ItemCount();
      Log::Warning("ListView.AddItem()：给定索引超出ListView元素数量，被自动裁剪为【" + std::to_string(index) + "】。");
    }
    _items.insert(_items.begin() + index, item);
    item->transform()->SetSiblingIndex(index);
  }
  // Measured before the grow animation starts, since that sets the item's length to 0.
  AdjustContentLength(item->GetComponent<RectTransform>(), 1);
  if (AnimationTime > 0) World::Get().StartRoutine(this, IEAddItemAnim(item, NextAnimation(item)));
}

bool ListView::RemoveItem(GameObject* item) {
  auto it = std::find_if(_items.begin(), _items.end(), [&](const Ref<GameObject>& r) { return r.get() == item; });
  // A null argument is refused even if the search matched, because an entry whose object is gone
  // also reads as null.
  if (!item || it == _items.end()) return false;
  _items.erase(it);
  AdjustContentLength(item->GetComponent<RectTransform>(), -1);
  Dispose(item);
  return true;
}

bool ListView::RemoveItem(int index) {
  if (index < 0 || index >= ItemCount()) {
    Log::Warning("ListView.RemoveListItem()：没有索引为【" + std::to_string(index) + "】的元素，移除失败。");
    return false;
  }
  GameObject* item = _items[static_cast<size_t>(index)].get();
  _items.erase(_items.begin() + index);
  // An entry whose object is gone is still dropped from the list, but there is nothing left to
  // measure or dispose of.
  if (item) {
    AdjustContentLength(item->GetComponent<RectTransform>(), -1);
    Dispose(item);
  }
  return true;
}

void ListView::RemoveTop(int count) {
  for (int i = 0; i < count; ++i) RemoveItem(0);
}

void ListView::RemoveBottom(int count) {
  // Asking for more than the list holds is harmless to the items: each extra round calls
  // RemoveItem(-1), which logs a warning and returns false.
  for (int i = 0; i < count; ++i) RemoveItem(ItemCount() - 1);
}

int ListView::RemoveAllItems() {
  const int n = ItemCount();
  // Going from the back means an erase never shifts an entry still to be visited. The returned
  // count includes entries whose object was already gone.
  for (int i = n - 1; i >= 0; --i) {
    GameObject* item = _items[static_cast<size_t>(i)].get();
    _items.erase(_items.begin() + i);
    if (!item) continue;
    AdjustContentLength(item->GetComponent<RectTransform>(), -1);
    Dispose(item);
  }
  return n;
}

void ListView::Detach(GameObject* item) {
  animTokens_.erase(item);
  // Unparented before RemoveMethod runs, so a pooled item no longer takes up room in the layout.
  // If RemoveMethod is empty, the item is left alive without a parent.
  item->transform()->SetParent(nullptr, true);
  if (RemoveMethod) RemoveMethod(item);
}

// Callers erase the item from _items first, so SetCellScale no longer touches it while it shrinks.
void ListView::Dispose(GameObject* item) {
  if (AnimationTime > 0) {
    World::Get().StartRoutine(this, IERemoveItemAnim(item, NextAnimation(item)));
  } else {
    NextAnimation(item);  // a grow still running must not touch the item any more
    Detach(item);
  }
}

// An index out of range, negative ones included, throws std::out_of_range instead of returning
// null.
GameObject* ListView::GetItem(int index) const { return _items.at(static_cast<size_t>(index)).get(); }

GameObject* ListView::FindItem(const std::function<bool(GameObject*)>& check) const {
  for (const auto& r : _items) {
    if (GameObject* g = r.get(); g && check(g)) return g;
  }
  return nullptr;
}

std::vector<GameObject*> ListView::FindItems(const std::function<bool(GameObject*)>& check) const {
  std::vector<GameObject*> out;
  for (const auto& r : _items) {
    if (GameObject* g = r.get(); g && check(g)) out.push_back(g);
  }
  return out;
}

void ListView::LocateTo(int index) {
  // Kept as the menus expect it: index i maps to (i + 1) / count, not i / (count - 1).
  float percent;
  if (index <= 0) {
    percent = 0;
  } else if (index >= ItemCount()) {
    percent = 1;
  } else {
    // With 5 items, index 1 gives 2 / 5 = 0.4 and index 4 gives 5 / 5 = 1, while index 0 was
    // already sent to 0 above.
    percent = static_cast<float>(index + 1) / static_cast<float>(ItemCount());
  }
  LocateTo(percent);
}

void ListView::LocateTo(float percent) {
  if (_scrollRect) _scrollRect->SetNormalizedPosition(std::clamp(percent, 0.0f, 1.0f), axis());
}

void ListView::Sort(const std::function<bool(GameObject*, GameObject*)>& comparison) {
  // The comparison must be a strict ordering, false for equal items, as std::sort requires. Equal
  // items may change places, and an entry whose object is gone is passed as null.
  std::sort(_items.begin(), _items.end(),
            [&](const Ref<GameObject>& a, const Ref<GameObject>& b) { return comparison(a.get(), b.get()); });
  for (size_t i = 0; i < _items.size(); ++i) {
    if (GameObject* g = _items[i].get()) g->transform()->SetSiblingIndex(static_cast<int>(i));
  }
}

void ListView::Update() {
  _targetPos = FindClosestChildPos(AxisPosition(transform()), _curCenterChildIndex);
  SetCellScale();
}

float ListView::FindClosestChildPos(float currentPos, int& curCenterChildIndex) const {
  // Stays -1 when there is no live item, and then SetCellScale gives no item the centre scale.
  curCenterChildIndex = -1;
  float best = std::numeric_limits<float>::infinity();
  float pos = 0;
  for (size_t i = 0; i < _items.size(); ++i) {
    const GameObject* g = _items[i].get();
    if (!g) continue;
    const float p = AxisPosition(g->transform());
    const float d = std::fabs(p - currentPos);
    // The items are in a row, so distances fall and then rise: the first that is not closer
    // ends the walk, and a tie keeps the earlier item.
    if (!(d < best)) break;
    best = d;
    pos = p;
    curCenterChildIndex = static_cast<int>(i);
  }
  return pos;
}

void ListView::SetCellScale() {
  for (size_t i = 0; i < _items.size(); ++i) {
    if (GameObject* g = _items[i].get()) {
      const float s = static_cast<int>(i) == _curCenterChildIndex ? CenterScale : UnCenterScale;
      g->transform()->SetLocalScale({s, s, s});
    }
  }
}

void ListView::OnBeginDrag(PointerEventData&) {
  // A tween still moving the content would fight the finger, so it is ended as the drag starts.
  // The centre index is unset until the next Update finds it again.
  if (RectTransform* c = content()) Tween::KillTweensOf(c->transform());
  _curCenterChildIndex = -1;
}

// Tokens only go up, so issuing one outdates any earlier animation of the item: a grow holding 1
// ends once a removal has taken 2.
int ListView::NextAnimation(GameObject* item) { return animTokens_[item] = ++nextToken_; }

bool ListView::IsCurrent(const Ref<GameObject>& item, int token) const {
  const GameObject* g = item.get();
  if (!g) return false;
  const auto it = animTokens_.find(g);
  return it != animTokens_.end() && it->second == token;
}

Routine ListView::IEAddItemAnim(Ref<GameObject> item, int token) {
  auto* rt = item->GetComponent<RectTransform>();
  const auto ax = axis() == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
  // The full length has to be read before the size is set to 0 below, as it is the target of the
  // growth.
  const float length = LengthOf(rt);
  auto scaleOnAxis = [&](float s) {
    Vector3 sc = item->transform()->localScale();
    if (axis() == 0) {
      sc.x = s;
      sc.y = 1;
    } else {
      sc.y = s;
      sc.x = 1;
    }
    item->transform()->SetLocalScale(sc);
  };
  if (rt) rt->SetSizeWithCurrentAnchors(ax, 0);
  scaleOnAxis(0);
  float t = 0;
  while (t < AnimationTime) {
    t += Time::deltaTime();
    const float r = t / AnimationTime;
    scaleOnAxis(r);
    if (rt) rt->SetSizeWithCurrentAnchors(ax, r * length);
    co_await NextFrame{};
    // Checked straight after each wait and before the item is touched, since it may have been
    // removed or destroyed in between.
    if (!IsCurrent(item, token)) co_return;
  }
  // The last step can overshoot, for example r = 1.25 when 0.05 s is added at 0.2 s of a 0.2 s
  // run, so the exact scale and length are set at the end.
  scaleOnAxis(1);
  if (rt) rt->SetSizeWithCurrentAnchors(ax, length);
  animTokens_.erase(item.get());
}

Routine ListView::IERemoveItemAnim(Ref<GameObject> item, int token) {
  auto* rt = item->GetComponent<RectTransform>();
  const auto ax = axis() == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
  // Starts from the length the item has now, so one removed while still growing at 40 shrinks from
  // 40 and not from its full length.
  const float length = LengthOf(rt);
  float t = 0;
  while (t < AnimationTime) {
    t += Time::deltaTime();
    const float r = 1 - t / AnimationTime;
    Vector3 sc = item->transform()->localScale();
    (axis() == 0 ? sc.x : sc.y) = r;
    item->transform()->SetLocalScale(sc);
    if (rt) rt->SetSizeWithCurrentAnchors(ax, r * length);
    co_await NextFrame{};
    if (!IsCurrent(item, token)) co_return;
  }
  // Reached only while this token is current, so the item is handed to RemoveMethod once, after it
  // has shrunk.
  Detach(item.get());
}

}  // namespace fr
