#include "flow/GuideManager.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

namespace {
Ref<GuideManager> g_instance;
}

GuideManager* GuideManager::Instance() {
  if (GuideManager* m = g_instance.get()) return m;
  GameObject* go = GameObject::Create("GuideManager");
  return go->AddComponent<GuideManager>();
}

void GuideManager::Awake() {
  if (!g_instance) g_instance = this;
}

void GuideManager::OnDestroy() {
  if (g_instance.get() == this) g_instance.reset();
}

void GuideManager::Reflect(Reflector<GuideManager>&) {}

FR_REGISTER(GuideManager, Behaviour);

}  // namespace fr
