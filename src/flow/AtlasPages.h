#pragma once
#include <string>

namespace fr {

// Which of the sprite atlas's pages stay in texture memory. A stage draws only the pages of the
// "stage" group (its HUD, pause, brake, end and tutorial screens: tools/spritegen packs them
// apart), so the menus' pages are let go while one plays; the menus and loading screens keep
// every page. The pages a scene needs are decoded while it loads, before its first frame.
class AtlasPages {
 public:
  // Follows every scene load from now on (once; later calls do nothing).
  static void Install();
  // The pages for this scene: a stage's map scene, or any other.
  static void ForScene(const std::string& scene);
  static bool IsStageScene(const std::string& scene);
};

}  // namespace fr
