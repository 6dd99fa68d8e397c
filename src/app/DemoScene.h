#pragma once

namespace fr {

// The small built-in scene the launcher plays headless before the real game content exists:
// a few objects whose behaviours report their lifecycle, a delayed call across a time-scale
// change, a routine, a tween and a settings-store round trip.
// Returns the number of frames it wants to run.
int BuildDemoScene();

}  // namespace fr
