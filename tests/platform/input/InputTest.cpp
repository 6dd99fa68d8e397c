/*
 * Exercises the input layer from raw events to the state that game code polls. Events are queued
 * with Input::Inject, by SdlInput::Translate or from a parsed InputScript, and Input::BeginFrame
 * turns them into the touches, keys and buttons of one frame, so the tests alternate between
 * queueing, beginning a frame and reading getters. Input is reached through static calls, so what
 * one test leaves behind is visible to the next unless it is cleared. The parser tests at the end
 * need no frames and check only return values and error text.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/SdlInput.h"
#include "platform/scene/World.h"

using namespace fr;

namespace {
using K = InputEvent::Kind;

// The tap test ends with finger 1 still down, while the SDL test expects exactly two touches, so
// leftover touches must not survive the resets between tests.
class InputFrames : public ::testing::Test {
 protected:
  void SetUp() override { World::Reset(); }
  void TearDown() override { World::Reset(); }
  // One app frame: input first, then the world.
  static void Frame() {
    Input::BeginFrame();
    World::Get().Step(0.02f);
  }
};
}  // namespace

TEST_F(InputFrames, ATouchGoesThroughItsPhasesFrameByFrame) {
  Input::Inject({K::TouchBegan, 0, {100, 200}});
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
  // With no new event the finger stays down and its phase falls back to Stationary.
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  // Both moves fall into one frame and are merged: the delta runs from (100, 200) to (130, 180),
  // which is (30, -20), not just the last hop of (20, -10).
  Input::Inject({K::TouchMoved, 0, {110, 190}});
  Input::Inject({K::TouchMoved, 0, {130, 180}});
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -20));
  Input::Inject({K::TouchEnded, 0, {140, 180}});
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(140, 180));
  // An ended touch stays listed for one frame so that it can be seen, and is gone in the next.
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFrames, ATapWithinOneFrameIsSeenBeganThenEnded) {
  Input::Inject({K::TouchBegan, 0, {50, 50}});
  Input::Inject({K::TouchMoved, 0, {60, 50}});
  Input::Inject({K::TouchEnded, 0, {70, 50}});
  Input::Inject({K::TouchBegan, 1, {300, 300}});  // another finger is not held back
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  // The end of finger 0 was queued along with its beginning but is delivered one frame later, so
  // code that polls once per frame can't miss the tap.
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(70, 50));
  Input::BeginFrame();
  // Finger 1 moves down to index 0 once finger 0 is gone, so an index is no lasting name for a
  // finger; fingerId is.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST_F(InputFrames, KeysAndButtonsReportBothEdgesOfAQuickPress) {
  const int esc = static_cast<int>(KeyCode::Escape);
  Input::Inject({K::KeyDown, esc, {}});
  Input::Inject({K::KeyUp, esc, {}});
  Input::Inject({K::MouseDown, 0, {5, 6}});
  // Key down and key up are both queued, yet this frame shows only the press. The release waits
  // for the next frame, so each edge is seen once.
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::anyKeyDown());
  EXPECT_EQ(Input::mousePosition(), Vector2(5, 6));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  // The button was never released, so it still counts as held although its down edge lasted one
  // frame only.
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  // Out-of-range queries answer false instead of reading past the tables.
  EXPECT_FALSE(Input::GetMouseButton(7));
  EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(9999)));
}

TEST_F(InputFrames, SdlEventsArrivePixelBasedFromTheBottomLeft) {
  // A 270x480 window drawn at 540x960 pixels (a high-density screen).
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 30;
  // Window points are scaled by 540 / 270 = 2 and y is flipped: x = 10 * 2 = 20, y = 960 - 30 * 2
  // = 900.
  SdlInput::Translate(e, 270, 480, 540, 960);
  // SDL_Event is a union, so it is cleared before it is reused for another event type; otherwise
  // old bytes would show up as fields of the new one.
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;  // the phone's back key
  SdlInput::Translate(e, 270, 480, 540, 960);
  e = SDL_Event{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 123456789;
  // SDL gives finger positions as fractions of the window from the top left: 0.5 * 540 = 270 and
  // (1 - 0.25) * 960 = 720.
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  SdlInput::Translate(e, 270, 480, 540, 960);
  Input::BeginFrame();
  EXPECT_EQ(Input::mousePosition(), Vector2(20, 900));
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // the mouse is touch 0
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(20, 900));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);  // the real finger takes the next free id
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(270, 720));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  SdlInput::Translate(e, 270, 480, 540, 960);
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Without mouse touches (phones), the button no longer makes a touch.
  Input::SetMouseDrivesTouch(false);
  // The event still names the left button from the release above, so only its type has to change.
  e.type = SDL_MOUSEBUTTONDOWN;
  SdlInput::Translate(e, 270, 480, 540, 960);
  Input::BeginFrame();
  Input::BeginFrame();
  // Touch 0 had ended before, so the one touch left is the real finger, which was never lifted.
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(Input::GetMouseButton(0));
  // The switch is static state, so it is put back for whatever runs next.
  Input::SetMouseDrivesTouch(true);
}

TEST_F(InputFrames, QuitRunsEveryHandlerOnce) {
  int a = 0, b = 0;
  Input::AddQuitHandler([&] { ++a; });
  const int id = Input::AddQuitHandler([&] { ++b; });
  SDL_Event e{};
  e.type = SDL_QUIT;
  SdlInput::Translate(e, 1, 1, 1, 1);
  // Translate only queues the quit; the flag is set and the handlers run in BeginFrame.
  EXPECT_FALSE(Input::quitRequested());
  Input::BeginFrame();
  EXPECT_TRUE(Input::quitRequested());
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  Input::RemoveQuitHandler(id);
  // A direct request runs the handlers at once, without a frame in between. The removed handler
  // stays at 1 while the other goes to 2.
  Input::RequestQuit();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

TEST_F(InputFrames, ScriptsReplayOnTheGameClock) {
  std::string err;
  auto script = InputScript::Parse(R"(# a swipe to the left, then the back key
{"t":0.1,"phase":"began","x":400,"y":500}
{"t":0.2,"phase":"moved","x":300,"y":505}

{"t":0.3,"phase":"ended","x":100,"y":510}
{"t":0.5,"key":"Escape"}
)",
                                   &err);
  ASSERT_TRUE(script) << err;
  // The text has four event lines but gives five events, so one line expands into two. The comment
  // and the blank line add none.
  EXPECT_EQ(script->events().size(), 5u);
  Input::PlayScript(script);
  std::vector<TouchPhase> phases;
  bool back = false;
  // 40 frames of 0.02 s make 0.8 s, which is past the last event at 0.5 s, so the script has run
  // out by the end.
  for (int i = 0; i < 40; ++i) {
    Frame();
    if (Input::touchCount() > 0) phases.push_back(Input::GetTouch(0).phase);
    // A key's down edge lasts a single frame, so it is latched over the whole run.
    back |= Input::GetKeyDown(KeyCode::Escape);
  }
  ASSERT_GE(phases.size(), 3u);
  EXPECT_EQ(phases.front(), TouchPhase::Began);
  EXPECT_EQ(phases.back(), TouchPhase::Ended);
  EXPECT_NE(std::find(phases.begin(), phases.end(), TouchPhase::Moved), phases.end());
  EXPECT_TRUE(back);
  EXPECT_FALSE(Input::isScriptPlaying());
}

TEST(InputScriptParse, BadLinesAreNamed) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\"t\":1,\"phase\":\"began\",\"x\":1}", "line 1: touch without x and y"},
      {"\n{\"t\":-1,\"quit\":true}", "line 2: bad time"},
      {"{\"phase\":\"began\",\"x\":1,\"y\":2}", "line 1: no time \"t\""},
      {"{\"t\":1,\"key\":\"Hyper\"}", "line 1: unknown key Hyper"},
      {"{\"t\":1,\"phase\":\"hover\",\"x\":1,\"y\":2}", "line 1: touch phase must be began, moved, ended or canceled"},
      {"not json", "line 1: malformed JSON"},
      {"{\"t\":1}", "line 1: neither a touch, a key, a mouse event nor quit"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(InputScript::Parse(c.text, &err), nullptr) << c.text;
    EXPECT_EQ(err, c.error);
  }
}

// Names are matched with their case, so "space" is unknown while "Space" and the lower-case "q"
// are known. An unknown name gives KeyCode::None, not an error.
TEST(InputScriptParse, KeyNames) {
  EXPECT_EQ(KeyCodeFromName("Escape"), KeyCode::Escape);
  EXPECT_EQ(KeyCodeFromName("space"), KeyCode::None);
  EXPECT_EQ(KeyCodeFromName("Space"), KeyCode::Space);
  EXPECT_EQ(KeyCodeFromName("q"), KeyCode::Q);
  EXPECT_EQ(KeyCodeFromName("Alpha0"), KeyCode::Alpha0);
  EXPECT_EQ(KeyCodeFromName("Alpha3"), KeyCode::Alpha3);
  EXPECT_EQ(KeyCodeFromName("F12"), KeyCode::F12);
  EXPECT_EQ(KeyCodeFromName("F13"), KeyCode::None);
}
