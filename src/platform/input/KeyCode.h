#pragma once

namespace fr {

// Keys by their physical position (the values are SDL scancodes, so any SDL_Scancode casts in).
// The device back key reads as Escape.
enum class KeyCode : int {
  None = 0,
  A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha1 = 30, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, Alpha0,
  Return = 40,
  Escape = 41,
  Backspace = 42,
  Tab = 43,
  Space = 44,
  F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RightArrow = 79,
  LeftArrow = 80,
  DownArrow = 81,
  UpArrow = 82,
  LeftControl = 224,
  LeftShift = 225,
  LeftAlt = 226,
  RightControl = 228,
  RightShift = 229,
  RightAlt = 230,
};

// Names as scripts write them ("Escape", "Space", "A", "Alpha1", "LeftArrow"...); None when
// unknown.
KeyCode KeyCodeFromName(const char* name);

}  // namespace fr
