/*
 * Pointer events arrive through Fire, which walks the entries in order and runs those of the
 * matching kind, first the callback and then the listeners added in code. Only the kind and the
 * callback are written out, so listeners must be added again after loading.
 */
#include "platform/ui/EventTrigger.h"

namespace fr {

FR_REGISTER(EventTrigger, Behaviour);

void EventTrigger::Reflect(Reflector<EventTrigger>& r) { r.Field("triggers", &EventTrigger::triggers); }

// The reference points into `triggers`, so use it before adding another entry, which may move
// them.
EventTrigger::Entry& EventTrigger::Add(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
  Entry& e = triggers.emplace_back();
  e.eventID = type;
  e.AddListener(std::move(fn));
  return e;
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
  // Entries may be added by a listener: index, and only those there now.
  const size_t n = triggers.size();
  for (size_t i = 0; i < n && i < triggers.size(); ++i) {
    if (triggers[i].eventID != type) continue;
    triggers[i].callback.Invoke();
    // Copied because a listener may add entries or listeners, which can move the list being
    // walked.
    const auto listeners = triggers[i].listeners;
    for (const auto& l : listeners) l(e);
  }
}

// An entry without an integer eventID is rejected; one without a callback is accepted.
bool FieldCodec<EventTrigger::Entry>::Read(EventTrigger::Entry& e, const json& j, RefContext* ctx, GameObject* holder) {
  if (!j.is_object() || !j.contains("eventID") || !j["eventID"].is_number_integer()) return false;
  e.eventID = static_cast<EventTrigger::EventTriggerType>(j["eventID"].get<int>());
  return !j.contains("callback") || FieldCodec<UIEvent>::Read(e.callback, j["callback"], ctx, holder);
}

json FieldCodec<EventTrigger::Entry>::Write(const EventTrigger::Entry& e, RefContext* ctx) {
  return json{{"eventID", static_cast<int>(e.eventID)}, {"callback", FieldCodec<UIEvent>::Write(e.callback, ctx)}};
}

}  // namespace fr
