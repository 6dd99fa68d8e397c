/*
 * Keeps two kinds of calls, those read from JSON and those added in code, and runs both from
 * Invoke. The codec fills and saves only the JSON calls; code listeners are left out of the file.
 * Invoke works on copies, so changes made during a call take effect from the next Invoke.
 */
#include "platform/ui/UIEvent.h"

#include <algorithm>

#include "platform/Log.h"

namespace fr {

// Ids start at 1 and are not handed out again, even after RemoveAllListeners, so an old id can't
// remove a newer listener.
int UIEvent::AddListener(std::function<void()> fn) {
  const int id = nextId_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void UIEvent::RemoveListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

void UIEvent::RemoveAllListeners() { listeners_.clear(); }

void UIEvent::Invoke(const json* extraArg) const {
  // Copies: a call may add or remove listeners, or destroy the object that holds this event.
  const auto calls = persistent;
  const auto listeners = listeners_;
  for (const auto& c : calls) {
    GameObject* go = c.target.get();
    if (!go) {
      Log::Warning("UI event: the target of " + c.method + " is gone");
      continue;
    }
    std::vector<json> args = c.args;
    // Arguments from the file win; the extra one is dropped when there are some.
    if (args.empty() && extraArg) args.push_back(*extraArg);
    if (go->SendMessage(c.method, args) == 0) Log::Warning("UI event: nothing on " + go->name() + " takes " + c.method);
  }
  for (const auto& l : listeners) l.second();
}

// A value that isn't an array leaves the old calls in place. A bad entry further on returns false
// with the old calls gone and the entries before it already filled in.
bool FieldCodec<UIEvent>::Read(UIEvent& e, const json& j, RefContext* ctx, GameObject* holder) {
  if (!j.is_array()) return false;
  e.persistent.clear();
  e.persistent.resize(j.size());  // sized first: reference fixups write into these slots later
  for (size_t i = 0; i < j.size(); ++i) {
    const json& c = j[i];
    if (!c.is_object() || !c.contains("method") || !c["method"].is_string()) return false;
    auto& call = e.persistent[i];
    call.method = c["method"].get<std::string>();
    if (c.contains("args")) {
      if (!c["args"].is_array()) return false;
      call.args = c["args"].get<std::vector<json>>();
    }
    if (c.contains("target")) {
      if (!FieldCodec<Ref<GameObject>>::Read(call.target, c["target"], ctx, holder)) return false;
    } else {
      call.target = holder;  // no target: the object that holds the event
    }
  }
  return true;
}

json FieldCodec<UIEvent>::Write(const UIEvent& e, RefContext* ctx) {
  json a = json::array();
  for (const auto& c : e.persistent) {
    json o{{"method", c.method}};
    if (!c.args.empty()) o["args"] = c.args;
    // The target is always written, so a call read without one is saved with its holder named.
    o["target"] = FieldCodec<Ref<GameObject>>::Write(c.target, ctx);
    a.push_back(o);
  }
  return a;
}

}  // namespace fr
