#pragma once
#include "app/Options.h"

namespace fr {

// Opens what a run draws on: a window (with sound) for a player, an offscreen context for a
// screenshot or a drawing benchmark, else the null renderer. 0 when ready; -1 when no window
// could be opened (the caller plays headless instead); 1 when a screenshot has no GL context
// (said on stderr). Shut down with Renderer::Shutdown (and AudioSystem::Shutdown for a window).
// A GL display also picks the sprite atlas's set for its size (SpriteRegistry::SetScreenScale).
int OpenRunDisplay(const Options& opt, bool window);
// The screen's pixels per reference pixel at its smallest, for a screen of that many pixels.
float AtlasScaleFor(int width, int height);

}  // namespace fr
