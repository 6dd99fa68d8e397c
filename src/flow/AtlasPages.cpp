/*
 * Picks the sprite groups to keep from the name of each loaded scene, through a hook that Install
 * adds once.
 */
#include "flow/AtlasPages.h"

#include "core/ConfigStage.h"
#include "core/GlobalStaticData.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/SpriteRegistry.h"

namespace fr {

void AtlasPages::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SceneManager::AddSceneLoadedHook([](const std::string& scene) { ForScene(scene); });
}

bool AtlasPages::IsStageScene(const std::string& scene) {
  const auto& stage = GlobalStaticData::curStageConfig;
  // With no stage chosen or no map named, the scene counts as a menu and keeps every page.
  return stage && stage->map && *stage->map == scene;
}

void AtlasPages::ForScene(const std::string& scene) {
  if (IsStageScene(scene)) {
    SpriteRegistry::KeepGroups({"stage"});
  } else {
    SpriteRegistry::KeepGroups({});
  }
}

}  // namespace fr
