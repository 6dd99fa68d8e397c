#pragma once
#include <functional>
#include <vector>

#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIEvent.h"

namespace fr {

// Calls listeners for chosen pointer events on its object: a list of entries, each an event kind
// and what to call. Listeners added in code get the pointer's data; file calls are sent by name.
class EventTrigger : public Behaviour, public IPointerDownHandler, public IPointerUpHandler,
                     public IPointerClickHandler, public IPointerEnterHandler, public IPointerExitHandler,
                     public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                     public IInitializePotentialDragHandler {
 public:
  enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    BeginDrag = 13,
    EndDrag = 14,
    InitializePotentialDrag = 12,
  };
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    UIEvent callback;  // the file's calls
    std::vector<std::function<void(PointerEventData&)>> listeners;
    void AddListener(std::function<void(PointerEventData&)> fn) { listeners.push_back(std::move(fn)); }
  };

  std::vector<Entry> triggers;

  // Adds an entry for `type` calling `fn`, and returns it.
  Entry& Add(EventTriggerType type, std::function<void(PointerEventData&)> fn);

  void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
  void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { Fire(EventTriggerType::InitializePotentialDrag, e); }

  static void Reflect(Reflector<EventTrigger>& r);

 private:
  void Fire(EventTriggerType type, PointerEventData& e);
};

template <>
struct FieldCodec<EventTrigger::Entry> {
  static bool Read(EventTrigger::Entry& e, const json& j, RefContext* ctx, GameObject* holder);
  static json Write(const EventTrigger::Entry& e, RefContext* ctx);
};

}  // namespace fr
