#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Constant.h"

namespace fr {

class PlayerDrive;

// The HUD message callback: a message kind and its text.
using DEL_GetSpeed = std::function<void(Constant::MsgType, const std::string&)>;

// The taxi controller's message channel to the HUD. Any number of listeners may subscribe;
// each message goes to all of them, in the order they subscribed, before Send returns. With no
// listener a message is dropped (and the controller does not even build its text).
//
// A listener may subscribe or unsubscribe (itself or another) while a message is being
// delivered: the message still reaches exactly the listeners that were subscribed when it was
// sent and have not unsubscribed since.
class HudMessageEvent {
 public:
  using Token = int;

  // Returns the token that unsubscribes this listener. An empty callback is not subscribed.
  Token Subscribe(DEL_GetSpeed listener);
  void Unsubscribe(Token token);
  bool HasSubscribers() const { return live_ > 0; }
  int SubscriberCount() const { return live_; }

 private:
  friend class PlayerDrive;
  void Send(Constant::MsgType type, const std::string& text);

  // Each listener lives in its own block, so it stays put while the list grows under a
  // delivery and can be called in place rather than copied for every message.
  struct Entry {
    Token token;
    std::unique_ptr<DEL_GetSpeed> fn;
    bool removed;
  };
  std::vector<Entry> entries_;
  Token next_ = 1;
  int live_ = 0;
  int sending_ = 0;
};

}  // namespace fr
