/*
 * Brings the layout up to date, then passes each touch by phase to Began, Moved or Ended. Each
 * finger has a record, found by its id, from its press until it lifts or is cancelled; it holds
 * what the finger is over, pressing and dragging. Fill copies those targets into the event data
 * before handlers run.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <map>

#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"

namespace fr {

namespace {
struct Pointer {
  PointerEventData data;
  Ref<GameObject> enter, press, drag;
};
struct State {
  std::map<int, Pointer> pointers;
  bool enabled = true;
  float threshold = 10.0f;
};
// Created on first use and not deleted, so it stays usable while other statics are being destroyed
// at exit.
State& S() {
  static State* s = new State();
  return *s;
}

// Lists the object first and the root last; null gives an empty chain.
std::vector<GameObject*> Chain(GameObject* go) {
  std::vector<GameObject*> out;
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) out.push_back(t->gameObject());
  return out;
}

// Refreshes the raw pointers from the Refs and clears `used`, so a mark left by earlier handlers
// does not carry over.
void Fill(Pointer& p) {
  p.data.pointerEnter = p.enter.get();
  p.data.pointerPress = p.press.get();
  p.data.pointerDrag = p.drag.get();
  p.data.used = false;
}

// Exits the objects the finger left and enters the ones it came onto, up to the ancestor they share.
void MoveEnter(Pointer& p, GameObject* target) {
  GameObject* old = p.enter.get();
  if (old == target) return;
  const auto oldChain = Chain(old), newChain = Chain(target);
  // The first object of the new chain also found in the old one is the nearest shared ancestor.
  // Moving from a button to a slider in one panel exits the button and enters the slider, and the
  // panel hears nothing. With no shared ancestor both loops run up to the root.
  GameObject* common = nullptr;
  for (GameObject* g : newChain) {
    if (std::find(oldChain.begin(), oldChain.end(), g) != oldChain.end()) {
      common = g;
      break;
    }
  }
  Fill(p);
  for (GameObject* g : oldChain) {
    if (g == common) break;
    EventSystem::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler* h) { h->OnPointerExit(p.data); });
  }
  // Switched only after the exits, so exit handlers still see the old object as pointerEnter and
  // enter handlers see the new one.
  p.enter = target;
  Fill(p);
  for (GameObject* g : newChain) {
    if (g == common) break;
    EventSystem::Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler* h) { h->OnPointerEnter(p.data); });
  }
}

GameObject* HitObject(Vector2 pos) {
  const UIRaycastHit hit = UISystem::Raycast(pos);
  return hit.graphic ? hit.graphic->gameObject() : nullptr;
}

void Began(Pointer& p, const Touch& t) {
  p.data = PointerEventData{};
  p.data.pointerId = t.fingerId;
  p.data.position = p.data.pressPosition = t.position;
  p.data.clickTime = Time::unscaledTime();
  p.data.clickCount = t.tapCount;
  p.data.eligibleForClick = true;
  GameObject* target = HitObject(t.position);
  MoveEnter(p, target);
  Fill(p);
  GameObject* press = EventSystem::ExecuteHierarchy<IPointerDownHandler>(
      target, [&](IPointerDownHandler* h) { h->OnPointerDown(p.data); });
  // When nothing takes the down, the object that takes clicks is remembered instead, so that Ended
  // can still click it.
  if (!press) press = EventSystem::FindHandler<IPointerClickHandler>(target);
  p.press = press;
  // Chosen at the press, so a later drag goes to what lay under the finger then, wherever it has
  // moved since.
  p.drag = EventSystem::FindHandler<IDragHandler>(target);
  Fill(p);
  EventSystem::Execute<IInitializePotentialDragHandler>(
      p.drag.get(), [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(p.data); });
}

void Moved(Pointer& p, const Touch& t) {
  // Must be taken before the position is overwritten.
  p.data.delta = t.position - p.data.position;
  p.data.position = t.position;
  MoveEnter(p, HitObject(t.position));
  GameObject* drag = p.drag.get();
  // Measured from the press point, not from the last frame: with a threshold of 10, three moves of
  // 4 pixels in one direction start the drag on the third, at 12.
  if (drag && !p.data.dragging && (t.position - p.data.pressPosition).magnitude() >= S().threshold) {
    Fill(p);
    EventSystem::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(p.data); });
    p.data.dragging = true;
    // A pressed object other than the dragged one gets its up now and is forgotten, so Ended sends
    // it no second one. An object that is both stays pressed until the finger lifts.
    if (GameObject* press = p.press.get(); press && press != drag) {
      Fill(p);
      EventSystem::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(p.data); });
      p.press = nullptr;
    }
    p.data.eligibleForClick = false;
  }
  // A finger at rest sends no drag events, but the move that begins a drag also delivers its first
  // OnDrag.
  if (p.data.dragging && drag && p.data.delta.sqrMagnitude() > 0) {
    Fill(p);
    EventSystem::Execute<IDragHandler>(drag, [&](IDragHandler* h) { h->OnDrag(p.data); });
  }
}

void Ended(Pointer& p, const Touch& t, bool cancelled) {
  p.data.delta = t.position - p.data.position;
  p.data.position = t.position;
  GameObject* target = HitObject(t.position);
  GameObject* press = p.press.get();
  Fill(p);
  if (press) EventSystem::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(p.data); });
  // Compares click handlers, not the objects hit: pressing a button's label and lifting over its
  // icon still clicks the button. The up comes before the click, and a drag's end after both.
  if (press && !cancelled && p.data.eligibleForClick && EventSystem::FindHandler<IPointerClickHandler>(target) == press) {
    Fill(p);
    EventSystem::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler* h) { h->OnPointerClick(p.data); });
  }
  if (p.data.dragging) {
    Fill(p);
    EventSystem::Execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler* h) { h->OnEndDrag(p.data); });
    p.data.dragging = false;
  }
  p.press = nullptr;
  p.drag = nullptr;
  // With no target, everything the finger was on gets its exit.
  MoveEnter(p, nullptr);
}
}  // namespace

bool EventSystem::Reachable(const GameObject* go) { return CanvasGroup::AllowsInteraction(go); }

void EventSystem::Process() {
  auto& s = S();
  if (!s.enabled) return;
  UISystem::UpdateLayout();
  // A copy: a handler may touch the input state (scripts inject events).
  const std::vector<Touch> touches = Input::touches();
  for (const Touch& t : touches) {
    switch (t.phase) {
      case TouchPhase::Began:
        Began(s.pointers[t.fingerId], t);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: {
        // A finger without a record is ignored, such as one already down when events were switched
        // on.
        auto it = s.pointers.find(t.fingerId);
        if (it != s.pointers.end()) Moved(it->second, t);
        break;
      }
      case TouchPhase::Ended:
      case TouchPhase::Canceled: {
        auto it = s.pointers.find(t.fingerId);
        if (it != s.pointers.end()) {
          Ended(it->second, t, t.phase == TouchPhase::Canceled);
          s.pointers.erase(t.fingerId);
        }
        break;
      }
    }
  }
}

void EventSystem::Reset() { S().pointers.clear(); }
// Switching off drops the records without sending ups or exits; a finger still down then counts
// again only from its next Began.
void EventSystem::SetEnabled(bool on) {
  S().enabled = on;
  if (!on) S().pointers.clear();
}
bool EventSystem::enabled() { return S().enabled; }
float EventSystem::dragThreshold() { return S().threshold; }
// At 0 a drag starts at the first Moved or Stationary touch, since a distance of 0 already meets
// the threshold.
void EventSystem::SetDragThreshold(float px) { S().threshold = std::max(0.0f, px); }

// A negative id matches any finger, and a finger over nothing does not count.
bool EventSystem::IsPointerOverGameObject(int id) {
  for (const auto& [k, p] : S().pointers) {
    if ((id < 0 || k == id) && p.enter.get()) return true;
  }
  return false;
}

}  // namespace fr
