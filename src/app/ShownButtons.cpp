#include "app/ShownButtons.h"

#include <algorithm>
#include <tuple>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace fr {

std::string ShownButtons::PathOf(const GameObject* go) {
  std::string path;
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  }
  return path;
}

std::vector<ShownButton> ShownButtons::List(int width, int height) {
  std::vector<ShownButton> out;
  UISystem::UpdateLayout();
  World::Get().ForEachObject([&](GameObject* go) {
    if (!go->activeInHierarchy()) return;
    auto* button = go->GetComponent<Selectable>();
    auto* rt = go->GetComponent<RectTransform>();
    if (!button || !rt || !button->enabled() || !button->IsInteractable()) return;
    const Rect b = rt->screenBounds();
    const Vector2 c{b.x + b.width * 0.5f, b.y + b.height * 0.5f};
    if (!(b.width > 0 && b.height > 0) || c.x < 0 || c.y < 0 || c.x > static_cast<float>(width) ||
        c.y > static_cast<float>(height)) {
      return;
    }
    // A tap at the centre goes to the front raycast target: it must be this button's own
    // graphic or one of its children's, else something covers it.
    const UIRaycastHit hit = UISystem::Raycast(c);
    bool reaches = false;
    for (const Transform* t = hit.graphic ? hit.graphic->gameObject()->transform() : nullptr; t; t = t->parent()) {
      if (t->gameObject() == go) {
        reaches = true;
        break;
      }
      // A nearer button on the way takes the tap itself.
      if (t->gameObject()->GetComponent<Selectable>()) break;
    }
    if (reaches) out.push_back({PathOf(go), b});
  });
  std::sort(out.begin(), out.end(), [](const ShownButton& a, const ShownButton& b) {
    return std::tie(a.path, a.screen.x, a.screen.y) < std::tie(b.path, b.screen.x, b.screen.y);
  });
  return out;
}

}  // namespace fr
