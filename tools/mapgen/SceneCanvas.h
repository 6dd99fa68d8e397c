#pragma once
#include "JsonOut.h"
#include "StageObjects.h"

namespace fr::mapgen {

// The UI root of a map scene: the portrait canvas the panels are made under, the start-up script
// that shows the HUD when the stage starts, and the back-key listener.
json SceneCanvas();

}  // namespace fr::mapgen
