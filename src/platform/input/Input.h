#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

namespace fr {

class InputScript;

// The frame's input state: touches, mouse and keys. The app calls BeginFrame once at the start
// of every frame (before World::Step); it reads the platform's events (when SDL video runs),
// the due events of a playing script and injected events, all through the same path. On the
// desktop the left mouse button also drives touch 0.
//
// Within one frame a touch that begins and ends, or a key or button pressed and released, is
// not lost: the release is held over to the next frame, so both edges are seen.
class Input {
 public:
  static void BeginFrame();

  static int touchCount();
  static Touch GetTouch(int index);  // by index, 0 .. touchCount() - 1
  static const std::vector<Touch>& touches();

  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();

  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  static bool anyKeyDown();

  // Whether the mouse also acts as touch 0 (on by default on the desktop).
  static void SetMouseDrivesTouch(bool on);
  static bool mouseDrivesTouch();

  // Events for the next BeginFrame (the platform layer, scripts and tests use this).
  static void Inject(const InputEvent& e);

  // Replays a script from now on (its times count from this call); null stops replay.
  static void PlayScript(std::shared_ptr<InputScript> script);
  static bool isScriptPlaying();

  // The application was asked to quit (window closed, a script, or RequestQuit). Handlers run
  // once per request, in the order added.
  static int AddQuitHandler(std::function<void()> fn);
  static void RemoveQuitHandler(int id);
  static void RequestQuit();
  static bool quitRequested();

  // Forgets all state, queued events and the script (also on World::Reset).
  static void Reset();
};

}  // namespace fr
