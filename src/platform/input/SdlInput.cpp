/*
 * Drains SDL's event queue and turns what it finds into events injected into Input. Pump looks up
 * the window's size in window units and in pixels, and Translate uses both to convert positions. A
 * small table gives SDL's finger ids low numbers, and a flag remembers that the left button holds
 * touch 0, so mouse and fingers do not claim the same id.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <map>

#include "platform/input/Input.h"

namespace fr {

namespace {
// SDL finger ids are large numbers; the game wants small ones, reused once a finger lifts.
std::map<SDL_FingerID, int>& Fingers() {
  static std::map<SDL_FingerID, int> m;
  return m;
}
bool g_mouseTouchDown = false;  // the left button is holding touch 0

// Returns the finger's small id, or -1 for an unknown finger when add is false. With fingers 0 and
// 1 down, lifting 0 frees it, and the next finger gets 0 again.
int FingerIndex(SDL_FingerID f, bool add) {
  auto& m = Fingers();
  if (auto it = m.find(f); it != m.end()) return it->second;
  if (!add) return -1;
  // The lowest free id (phones: the first finger is touch 0), skipping the mouse's touch 0.
  for (int id = 0;; ++id) {
    bool taken = id == 0 && g_mouseTouchDown;
    for (auto& [k, v] : m) taken = taken || v == id;
    if (!taken) {
      m[f] = id;
      return id;
    }
  }
}
}  // namespace

void SdlInput::Translate(const SDL_Event& e, int ww, int wh, int pw, int ph) {
  // Mouse positions come in window units, which can be coarser than pixels: a window 800 wide with
  // 1600 pixels gives a scale of 2. A size of 0 falls back to 1 to avoid dividing by zero.
  const float sx = ww > 0 ? static_cast<float>(pw) / ww : 1.0f, sy = wh > 0 ? static_cast<float>(ph) / wh : 1.0f;
  // SDL counts y from the top. With 1200 pixels over 600 units, y 100 becomes 1200 - 200 = 1000.
  auto fromWindow = [&](int x, int y) { return Vector2(x * sx, ph - y * sy); };
  using K = InputEvent::Kind;
  switch (e.type) {
    case SDL_QUIT:
      Input::Inject({K::Quit, 0, {}});
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is not a new press.
      if (e.key.repeat) break;
      int code = e.key.keysym.scancode;
      if (code == SDL_SCANCODE_AC_BACK) code = static_cast<int>(KeyCode::Escape);  // the phone's back key
      Input::Inject({e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, code, {}});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // SDL's echo of a finger
      const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      const Vector2 p = fromWindow(e.button.x, e.button.y);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Input::Inject({down ? K::MouseDown : K::MouseUp, b, p});
      // The flag is tested as well so that, if the setting is switched off while the button is
      // down, the release still ends touch 0.
      if (b == 0 && (Input::mouseDrivesTouch() || g_mouseTouchDown)) {
        Input::Inject({down ? K::TouchBegan : K::TouchEnded, 0, p});
        g_mouseTouchDown = down;
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      const Vector2 p = fromWindow(e.motion.x, e.motion.y);
      Input::Inject({K::MouseMove, 0, p});
      if ((e.motion.state & SDL_BUTTON_LMASK) && g_mouseTouchDown) Input::Inject({K::TouchMoved, 0, p});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window from its top-left, so they scale by pixels
      // directly: y 0.25 at height 1200 becomes 900.
      const Vector2 p{e.tfinger.x * pw, (1.0f - e.tfinger.y) * ph};
      // Only a finger-down may claim an id; a move or lift of an unknown finger, as after Reset,
      // is dropped.
      const int id = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      const K k = e.type == SDL_FINGERDOWN ? K::TouchBegan : e.type == SDL_FINGERUP ? K::TouchEnded : K::TouchMoved;
      Input::Inject({k, id, p});
      // Freed only after the id has been used for the end event. A new finger may take it within
      // the same pump; Input then delays that touch until the ended one has been seen.
      if (e.type == SDL_FINGERUP) Fingers().erase(e.tfinger.fingerId);
      break;
    }
    default:
      break;
  }
}

void SdlInput::Reset() {
  Fingers().clear();
  g_mouseTouchDown = false;
}

void SdlInput::Pump() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The sizes stay 0 when neither the event's window nor a current GL window is found; Translate
    // then uses a scale of 1.
    int ww = 0, wh = 0, pw = 0, ph = 0;
    if (SDL_Window* w = SDL_GetWindowFromID(e.type == SDL_MOUSEMOTION ? e.motion.windowID : e.button.windowID)) {
      SDL_GetWindowSize(w, &ww, &wh);
      SDL_GetWindowSizeInPixels(w, &pw, &ph);
    } else if (SDL_Window* f = SDL_GL_GetCurrentWindow()) {
      SDL_GetWindowSize(f, &ww, &wh);
      SDL_GetWindowSizeInPixels(f, &pw, &ph);
    }
    Translate(e, ww, wh, pw, ph);
  }
}

}  // namespace fr
