#pragma once
#include <functional>

#include "platform/ui/UIEvent.h"

namespace fr {

// A UI event that carries a value (a toggle's state, a slider's value). File calls that name no
// arguments get the value as their one argument.
template <class T>
class UIValueEvent {
 public:
  int AddListener(std::function<void(T)> fn) {
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(T v) const {
    const json arg = v;
    calls.Invoke(&arg);
    const auto listeners = listeners_;
    for (const auto& l : listeners) l.second(v);
  }

  UIEvent calls;  // the file's calls

 private:
  std::vector<std::pair<int, std::function<void(T)>>> listeners_;
  int nextId_ = 1;
};

template <class T>
struct FieldCodec<UIValueEvent<T>> {
  static bool Read(UIValueEvent<T>& e, const json& j, RefContext* ctx, GameObject* holder) {
    return FieldCodec<UIEvent>::Read(e.calls, j, ctx, holder);
  }
  static json Write(const UIValueEvent<T>& e, RefContext* ctx) { return FieldCodec<UIEvent>::Write(e.calls, ctx); }
};

}  // namespace fr
