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

// The controller's one channel to the HUD. Messages go to every listener in the order they
// subscribed, before Send returns; with no listener the controller builds no text at all, so a
// headless run pays nothing for the HUD.
//
// Listeners may come and go while a message is delivered (a panel closing itself from its
// handler): the message reaches exactly those subscribed when it was sent and still subscribed
// when their turn comes.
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
