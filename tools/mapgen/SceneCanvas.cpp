#include "SceneCanvas.h"

#include "ui/UIPanelType.h"

namespace fr::mapgen {

json SceneCanvas() {
  json canvas = Component("Canvas");
  canvas["referenceResolution"] = json::array({1080, 1920});
  canvas["matchWidthOrHeight"] = 0;
  // Expand (Canvas::ScreenMatchMode): the HUD gets a taller phone's extra height and a tablet's
  // extra width instead of losing its corners off the screen.
  canvas["screenMatchMode"] = 1;
  json start = Component("MainSceneUI");
  // Stored as the number, as every scene file stores a panel type.
  start["panelType"] = static_cast<int>(UIPanelType::GAME_PANEL);
  json o;
  o["name"] = "Canvas";
  o["components"] = json::array({canvas, start, Component("AndroidEventListener")});
  return o;
}

}  // namespace fr::mapgen
