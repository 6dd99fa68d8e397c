#pragma once
#include <functional>
#include <map>
#include <vector>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectOffset.h"

namespace fr {

class LayoutGroup;
class RectTransform;
class ScrollRect;

// A scrolling row or column of item objects held by a layout group inside a scroll area. The
// content is kept exactly as long as its items (so the scroll area knows its ends), items grow
// in and shrink out over `AnimationTime`, and the item nearest the control's own position is the
// centre item, drawn at `CenterScale`: the garage reads it to know which car is on show.
class ListView : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class Layout { Vertical = 0, Horizontal = 1 };

  // Disposes of a removed item; destroys it unless a caller pools its items.
  std::function<void(GameObject*)> RemoveMethod;
  float _spacing = 0;
  float CenterScale = 1.2f;
  float UnCenterScale = 1.0f;
  float ToCenterTime = 0.2f;
  bool NewElementOnTop = false;
  bool FixedElementLength = true;
  float AnimationTime = 0.2f;
  int _curCenterChildIndex = -1;

  ListView();

  const RectOffset& Padding() const { return _padding; }
  void SetPadding(const RectOffset& p);
  float Spacing() const { return _spacing; }
  void SetSpacing(float s);
  int ItemCount() const { return static_cast<int>(_items.size()); }
  Layout layout() const { return _layout; }
  RectTransform* content() const;
  float contentLength() const;

  void AddItem(GameObject* item, int index = -1);
  void AddItemToTop(GameObject* item) { AddItem(item, 0); }
  void AddItemToBottom(GameObject* item) { AddItem(item, ItemCount()); }
  bool RemoveItem(GameObject* item);
  bool RemoveItem(int index);
  void RemoveTop(int count);
  void RemoveBottom(int count);
  int RemoveAllItems();
  GameObject* GetItem(int index) const;
  GameObject* FindItem(const std::function<bool(GameObject*)>& check) const;
  std::vector<GameObject*> FindItems(const std::function<bool(GameObject*)>& check) const;
  void LocateTo(int index);
  void LocateTo(float percent);
  void Sort(const std::function<bool(GameObject*, GameObject*)>& comparison);

  float CalcContentLength() const;
  void AdjustContentLength(RectTransform* itemTrans, int power);
  void InitLayout();
  float FindClosestChildPos(float currentPos, int& curCenterChildIndex) const;
  void SetCellScale();

  void Awake() override;
  void Update() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData&) override {}
  void OnEndDrag(PointerEventData&) override {}

  static void Reflect(Reflector<ListView>& r);

 protected:
  ScrollRect* _scrollRect = nullptr;
  LayoutGroup* _content = nullptr;
  Layout _layout = Layout::Vertical;
  RectOffset _padding;
  float _itemLenght = -1;
  std::vector<Ref<GameObject>> _items;
  float _targetPos = 0;

 private:
  int axis() const { return _layout == Layout::Horizontal ? 0 : 1; }
  float LengthOf(RectTransform* rt) const;
  float AxisPosition(const Transform* t) const;
  void SetContentLength(float length);
  void Dispose(GameObject* item);
  void Detach(GameObject* item);
  // Each item's newest animation; an older one still stepping sees it is stale and ends, so a
  // removal (or the item's destruction) always wins over a grow still running.
  int NextAnimation(GameObject* item);
  bool IsCurrent(const Ref<GameObject>& item, int token) const;
  Routine IEAddItemAnim(Ref<GameObject> item, int token);
  Routine IERemoveItemAnim(Ref<GameObject> item, int token);
  std::map<const GameObject*, int> animTokens_;
  int nextToken_ = 0;
};

// The same control with a default gap of -50 between items (cells that overlap a little).
class ListView1 : public ListView {
 public:
  ListView1() { _spacing = -50; }
};

}  // namespace fr
