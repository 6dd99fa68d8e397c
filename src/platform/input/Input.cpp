/*
 * Keeps one shared record of touches, mouse and keys, and rebuilds it from queued events once a
 * frame. BeginFrame clears last frame's edges, lets SdlInput and the script add to the queue, then
 * hands each queued event to Apply, which either folds it into the record or asks for it to wait.
 * Waiting events go back on the queue for the next frame, so a press and its release show up in
 * separate frames. The getters only read the record, so their answers hold still between two
 * BeginFrame calls unless Reset or a quit request comes in.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <set>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/input/InputScript.h"
#include "platform/input/SdlInput.h"
#include "platform/scene/World.h"

namespace fr {

namespace {
// Key codes index the key arrays directly, so this must stay above the largest KeyCode value (230
// now). Ids of 0 or below, or from 512 up, are ignored.
constexpr int kKeys = 512;
constexpr int kButtons = 3;

struct QuitHandler {
  int id;
  std::function<void()> fn;
};

struct State {
  std::vector<Touch> touches;
  // Grows and shrinks together with touches; an erase in only one of them would give a finger
  // another finger's time.
  std::vector<float> lastMoveTime;  // per touch, parallel to touches
  std::vector<InputEvent> queue;
  std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
  std::array<bool, kButtons> mouseHeld{}, mouseDown{}, mouseUp{};
  Vector2 mouse;
  bool mouseTouch = true;
  std::shared_ptr<InputScript> script;
  float scriptStart = 0;
  size_t scriptNext = 0;
  std::vector<QuitHandler> quitHandlers;
  int nextQuitId = 1;
  bool quit = false;
  bool hooked = false;
};

// The reset hook is added on first use. The flag is set before the call, and Reset leaves it set,
// so the hook is registered once even if S() is entered again from there.
State& S() {
  static State s;
  if (!s.hooked) {
    s.hooked = true;
    World::Get().AddResetHook([] { Input::Reset(); });
  }
  return s;
}

// The pointer goes straight into the vector, so it is good only until the next push_back or erase.
// index is written only when the finger is found.
Touch* FindTouch(State& s, int id, size_t* index = nullptr) {
  for (size_t i = 0; i < s.touches.size(); ++i) {
    if (s.touches[i].fingerId == id) {
      if (index) *index = i;
      return &s.touches[i];
    }
  }
  return nullptr;
}

bool IsTouch(InputEvent::Kind k) {
  return k == InputEvent::Kind::TouchBegan || k == InputEvent::Kind::TouchMoved || k == InputEvent::Kind::TouchEnded ||
         k == InputEvent::Kind::TouchCanceled;
}

// Applies one event; false when it must wait for the next frame (a release right after a
// press of the same frame, so the press is seen first).
bool Apply(State& s, const InputEvent& e, float now) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::TouchBegan: {
      if (Touch* t = FindTouch(s, e.id)) {
        // The id was reused in the frame its last touch finished. The finished touch has to be
        // seen first; the next BeginFrame erases it, and then this event starts a new one.
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
        // A second press on a finger that is already down counts as a move, so there is never a
        // second touch with the same id. A touch still at Began keeps that phase.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        return true;
      }
      Touch t;
      t.fingerId = e.id;
      t.position = e.position;
      t.phase = TouchPhase::Began;
      s.touches.push_back(t);
      s.lastMoveTime.push_back(now);
      return true;
    }
    case K::TouchMoved: {
      size_t i = 0;
      Touch* t = FindTouch(s, e.id, &i);
      if (!t) return true;  // a move of a finger we never saw go down
      if (t->phase == TouchPhase::Began) {
        // It began this frame: report the move next frame, as a phone would.
        return false;
      }
      if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
      // Deltas add up within a frame: moves from x 100 to 110 and then to 125 leave a delta of 25,
      // not 15.
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      t->phase = TouchPhase::Moved;
      t->deltaTime = now - s.lastMoveTime[i];
      s.lastMoveTime[i] = now;
      return true;
    }
    case K::TouchEnded:
    case K::TouchCanceled: {
      Touch* t = FindTouch(s, e.id);
      if (!t) return true;
      // A touch that began this frame must show Began before it can end. One that only moved may
      // end at once, and the phase then goes from Moved to Ended with both movements in its delta.
      if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
        return false;
      }
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      t->phase = e.kind == K::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
      return true;
    }
    case K::MouseDown:
    case K::MouseUp: {
      // The position is taken even when the button's edge has to wait.
      s.mouse = e.position;
      if (e.id < 0 || e.id >= kButtons) return true;
      const auto b = static_cast<size_t>(e.id);
      if (e.kind == K::MouseDown) {
        if (s.mouseUp[b]) return false;
        s.mouseDown[b] = !s.mouseHeld[b];
        s.mouseHeld[b] = true;
      } else {
        if (s.mouseDown[b]) return false;
        // A release with no press before it, for example after Reset, gives no up edge.
        if (s.mouseHeld[b]) s.mouseUp[b] = true;
        s.mouseHeld[b] = false;
      }
      return true;
    }
    case K::MouseMove:
      s.mouse = e.position;
      return true;
    case K::KeyDown:
    case K::KeyUp: {
      if (e.id <= 0 || e.id >= kKeys) return true;
      const auto k = static_cast<size_t>(e.id);
      if (e.kind == K::KeyDown) {
        if (s.keyUp[k]) return false;
        // A second down while the key is held gives no new edge, so GetKeyDown is true for one
        // frame per press.
        if (!s.keyHeld[k]) s.keyDown[k] = true;
        s.keyHeld[k] = true;
      } else {
        if (s.keyDown[k]) return false;
        if (s.keyHeld[k]) s.keyUp[k] = true;
        s.keyHeld[k] = false;
      }
      return true;
    }
    case K::Quit:
      // Quit handlers run right here, inside BeginFrame's loop, so events later in the batch have
      // not been applied when they are called.
      Input::RequestQuit();
      return true;
  }
  return true;
}
}  // namespace

void Input::BeginFrame() {
  auto& s = S();
  const float now = Time::unscaledTime();
  // Last frame's finished touches go; the rest stand still until an event says otherwise.
  for (size_t i = s.touches.size(); i-- > 0;) {
    if (s.touches[i].phase == TouchPhase::Ended || s.touches[i].phase == TouchPhase::Canceled) {
      // Both lists drop the same index, and the walk goes from the back so that the indexes still
      // to be visited do not shift.
      s.touches.erase(s.touches.begin() + static_cast<long>(i));
      s.lastMoveTime.erase(s.lastMoveTime.begin() + static_cast<long>(i));
    }
  }
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2::zero();
  }
  // Down and up edges live for one frame and must be cleared before new events are applied. The
  // held flags carry over.
  s.keyDown.fill(false);
  s.keyUp.fill(false);
  s.mouseDown.fill(false);
  s.mouseUp.fill(false);

  // The pump and the script both append to the queue, so they run before it is taken below;
  // otherwise their events would come a frame late. Events held over from last frame are already
  // at the front and keep their place.
  SdlInput::Pump();
  if (s.script) {
    const auto& events = s.script->events();
    // The small margin absorbs float rounding, so an event at 1.5 does not slip a frame when the
    // elapsed time comes out a hair short. After a long frame, several events may fall due at
    // once.
    while (s.scriptNext < events.size() && events[s.scriptNext].time <= now - s.scriptStart + 1e-6f) {
      Inject(events[s.scriptNext].event);
      ++s.scriptNext;
    }
    // The script is dropped once its last event is queued, so isScriptPlaying can turn false while
    // some of its events still wait. The events reference above is dead after this.
    if (s.scriptNext >= events.size()) s.script.reset();
  }

  std::vector<InputEvent> pending;
  // Events that must wait are pushed onto s.queue during the loop, so the loop has to walk a
  // separate vector.
  pending.swap(s.queue);
  std::set<int> heldTouch, heldKey, heldButton;  // order within a finger/key must hold
  for (const InputEvent& e : pending) {
    // Fingers, keys and buttons get separate sets because their ids overlap: finger 0 waiting must
    // not block button 0. Mouse moves and quit have no set and are not held back.
    std::set<int>* held = IsTouch(e.kind) ? &heldTouch
                          : (e.kind == InputEvent::Kind::KeyDown || e.kind == InputEvent::Kind::KeyUp) ? &heldKey
                          : (e.kind == InputEvent::Kind::MouseDown || e.kind == InputEvent::Kind::MouseUp) ? &heldButton
                                                                                                          : nullptr;
    // Once one event of an id waits, its later ones wait too. For down, up, down of one key in a
    // single frame, the first down applies and the other two wait; the up lands in the next frame
    // and the last down in the one after. Without this the second down would reach a key still
    // held and be lost.
    if (held && held->count(e.id)) {
      s.queue.push_back(e);
      continue;
    }
    if (!Apply(s, e, now)) {
      s.queue.push_back(e);
      if (held) held->insert(e.id);
    }
  }
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int i) {
  auto& t = S().touches;
  // A bad index logs an error and yields a default Touch, whose phase is Began, so loop only up to
  // touchCount().
  if (i < 0 || i >= static_cast<int>(t.size())) {
    Log::Error("Input.GetTouch: index " + std::to_string(i) + " out of range");
    return Touch{};
  }
  return t[static_cast<size_t>(i)];
}

// This is the live list, not a copy: BeginFrame and Reset change it, and references to its
// elements may dangle afterwards.
const std::vector<Touch>& Input::touches() { return S().touches; }

bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && S().mouseHeld[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && S().mouseDown[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && S().mouseUp[static_cast<size_t>(b)]; }
Vector2 Input::mousePosition() { return S().mouse; }

bool Input::GetKey(KeyCode k) {
  const int i = static_cast<int>(k);
  return i > 0 && i < kKeys && S().keyHeld[static_cast<size_t>(i)];
}
bool Input::GetKeyDown(KeyCode k) {
  const int i = static_cast<int>(k);
  return i > 0 && i < kKeys && S().keyDown[static_cast<size_t>(i)];
}
bool Input::GetKeyUp(KeyCode k) {
  const int i = static_cast<int>(k);
  return i > 0 && i < kKeys && S().keyUp[static_cast<size_t>(i)];
}
// Counts keys and mouse buttons that went down this frame; touches count only through a mouse
// press that came with them.
bool Input::anyKeyDown() {
  const auto& s = S();
  return std::any_of(s.keyDown.begin(), s.keyDown.end(), [](bool b) { return b; }) ||
         std::any_of(s.mouseDown.begin(), s.mouseDown.end(), [](bool b) { return b; });
}

void Input::SetMouseDrivesTouch(bool on) { S().mouseTouch = on; }
bool Input::mouseDrivesTouch() { return S().mouseTouch; }

void Input::Inject(const InputEvent& e) { S().queue.push_back(e); }

void Input::PlayScript(std::shared_ptr<InputScript> script) {
  auto& s = S();
  s.script = std::move(script);
  // Must be the same clock that BeginFrame compares against, since script times are offsets from
  // this moment.
  s.scriptStart = Time::unscaledTime();
  s.scriptNext = 0;
}

bool Input::isScriptPlaying() { return S().script != nullptr; }

int Input::AddQuitHandler(std::function<void()> fn) {
  auto& s = S();
  s.quitHandlers.push_back({s.nextQuitId, std::move(fn)});
  // Ids start at 1 and are not reused, even after Reset, so 0 can stand for no handler.
  return s.nextQuitId++;
}

void Input::RemoveQuitHandler(int id) {
  auto& h = S().quitHandlers;
  h.erase(std::remove_if(h.begin(), h.end(), [id](const QuitHandler& q) { return q.id == id; }), h.end());
}

void Input::RequestQuit() {
  auto& s = S();
  // Set before the handlers run, so they already see quitRequested() as true. It stays set until
  // Reset.
  s.quit = true;
  // Because the loop runs over a copy, a handler removed by an earlier one in the same request is
  // still called this time.
  auto handlers = s.quitHandlers;  // a handler may remove itself
  for (auto& h : handlers) h.fn();
}

bool Input::quitRequested() { return S().quit; }

// Quit handlers, their id counter and the mouse-as-touch setting survive a reset; only input
// state, the queue and the script go.
void Input::Reset() {
  auto& s = S();
  s.touches.clear();
  s.lastMoveTime.clear();
  s.queue.clear();
  s.keyHeld.fill(false);
  s.keyDown.fill(false);
  s.keyUp.fill(false);
  s.mouseHeld.fill(false);
  s.mouseDown.fill(false);
  s.mouseUp.fill(false);
  s.mouse = Vector2::zero();
  s.script.reset();
  s.scriptNext = 0;
  s.quit = false;
  // SdlInput keeps its own finger table, which must be emptied with the touches or old fingers
  // would go on occupying the low ids.
  SdlInput::Reset();
}

}  // namespace fr
