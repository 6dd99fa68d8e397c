/*
 * Keeps one process-wide list of callbacks and calls them in order for each event. Subscribers
 * whose owner is gone are swept out before an event or a count.
 */
#include "flow/DelegateManager.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/scene/Object.h"

namespace fr {

namespace {
struct Subscriber {
  int id;
  DelegateManager::Callback fn;
  bool owned;
  std::weak_ptr<char> life;
};

struct Hub {
  std::vector<Subscriber> list;
  int nextId = 1;
};

Hub& H() {
  static Hub h;
  return h;
}

// An ownerless subscriber has an empty token, which would look expired, hence the `owned` flag.
// For the others, either a lost token or one set to 0 means the owner is gone.
bool Gone(const Subscriber& s) {
  if (!s.owned) return false;
  auto t = s.life.lock();
  return !t || !*t;
}
}  // namespace

int DelegateManager::Subscribe(Callback fn, const Object* owner) {
  Hub& h = H();
  Subscriber s{h.nextId++, std::move(fn), owner != nullptr, owner ? owner->lifeToken() : std::weak_ptr<char>()};
  h.list.push_back(std::move(s));
  return h.list.back().id;
}

void DelegateManager::Unsubscribe(int id) {
  auto& l = H().list;
  l.erase(std::remove_if(l.begin(), l.end(), [id](const Subscriber& s) { return s.id == id; }), l.end());
}

int DelegateManager::subscriberCount() {
  auto& l = H().list;
  l.erase(std::remove_if(l.begin(), l.end(), Gone), l.end());
  return static_cast<int>(l.size());
}

void DelegateManager::OnDelegateEvent(DelegateType delegateType, const std::string& param) {
  auto& l = H().list;
  l.erase(std::remove_if(l.begin(), l.end(), Gone), l.end());
  if (l.empty()) return;
  // The param is copied too: a subscriber may own the text it was given.
  const std::string p = param;
  // Calling the copies keeps a running callback alive even if it unsubscribes itself. The live
  // list is searched by id before each call; a subscriber added meanwhile waits for the next
  // event.
  const std::vector<Subscriber> snapshot = l;
  for (const Subscriber& s : snapshot) {
    const auto& now = H().list;
    const auto it = std::find_if(now.begin(), now.end(), [&](const Subscriber& x) { return x.id == s.id; });
    if (it == now.end() || Gone(*it)) continue;
    s.fn(delegateType, p);
  }
}

void DelegateManager::Clear() { H().list.clear(); }

}  // namespace fr
