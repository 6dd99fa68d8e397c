#include "driving/HudMessageEvent.h"

#include <algorithm>

namespace fr {

HudMessageEvent::Token HudMessageEvent::Subscribe(DEL_GetSpeed listener) {
  if (!listener) return 0;
  const Token t = next_++;
  entries_.push_back(Entry{t, std::make_unique<DEL_GetSpeed>(std::move(listener)), false});
  ++live_;
  return t;
}

void HudMessageEvent::Unsubscribe(Token token) {
  for (auto& e : entries_) {
    if (e.token == token && !e.removed) {
      e.removed = true;
      --live_;
      break;
    }
  }
  if (sending_ == 0) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
  }
}

void HudMessageEvent::Send(Constant::MsgType type, const std::string& text) {
  if (live_ == 0) return;
  ++sending_;
  // Listeners that subscribe during the delivery come after `n` and wait for the next message.
  // Index access: a subscription may grow the vector while a listener runs.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].removed) continue;
    // Entries are only erased once no delivery is running, so the listener's block outlives
    // its call even when it unsubscribes itself or subscribes others.
    DEL_GetSpeed* fn = entries_[i].fn.get();
    (*fn)(type, text);
  }
  if (--sending_ == 0) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
  }
}

}  // namespace fr
