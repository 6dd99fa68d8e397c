#pragma once
union SDL_Event;

namespace fr {

// Turns SDL's events into input events (pixels, origin bottom-left). The left mouse button is
// also touch 0 while Input::mouseDrivesTouch(); touch-screen fingers keep their own ids.
class SdlInput {
 public:
  // Reads every pending SDL event; does nothing when SDL video is not running.
  static void Pump();
  // One event (exposed for tests that feed SDL events).
  static void Translate(const SDL_Event& e, int windowW, int windowH, int pixelW, int pixelH);
  // Forgets fingers and the mouse's touch (Input::Reset).
  static void Reset();
};

}  // namespace fr
