#pragma once
#include <functional>
#include <string>

#include "core/Constant.h"

namespace fr {

class Object;

// The broadcast hub through which screens ask the menu's top bar to redraw: RefreshTopPanel
// (currencies) and RefreshTopPanelBtn with "0", "1" or "2" (raise that tab's button).
//
// Subscribers are called in the order they subscribed. A call works on a snapshot of the list,
// so a subscriber may subscribe or unsubscribe anyone from inside a call; one unsubscribed
// during the call is not called after that, and one whose owner object was destroyed is never
// called (and is dropped).
class DelegateManager {
 public:
  using DelegateType = Constant::DelegateType;
  using Callback = std::function<void(DelegateType, const std::string&)>;

  // Adds a subscriber; `owner` (may be null) ties it to an object's life. Returns its id.
  static int Subscribe(Callback fn, const Object* owner = nullptr);
  static void Unsubscribe(int id);
  static int subscriberCount();

  static void OnDelegateEvent(DelegateType delegateType, const std::string& param);

  // Drops every subscriber. For tests.
  static void Clear();
};

}  // namespace fr
