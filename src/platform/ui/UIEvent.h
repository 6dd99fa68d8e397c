#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

// What a button or a trigger calls: listeners added in code, and calls written in the scene or
// template file, [{"target": {"ref": "Path"}, "method": "BtnPauseClick", "args": [...]}], which
// send the method by name to the target object's components. A call whose target is gone, or
// that no component takes, is logged and skipped.
class UIEvent {
 public:
  struct PersistentCall {
    Ref<GameObject> target;
    std::string method;
    std::vector<json> args;
  };

  int AddListener(std::function<void()> fn);
  void RemoveListener(int id);
  void RemoveAllListeners();  // code listeners only; the file's calls stay
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  // File calls first (in file order), then code listeners (in the order added). `extraArg`,
  // when given, is passed to file calls that name no arguments of their own.
  void Invoke(const json* extraArg = nullptr) const;

  std::vector<PersistentCall> persistent;

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextId_ = 1;
};

template <>
struct FieldCodec<UIEvent> {
  static bool Read(UIEvent& e, const json& j, RefContext* ctx, GameObject* holder);
  static json Write(const UIEvent& e, RefContext* ctx);
};

}  // namespace fr
