// The touch gestures: what each finger movement sends to the taxi's controller, judged by the
// rules of the gesture layer (hold, release, sideways swipe, downward swipe, bands, first touch).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/PlayerInput.h"
#include "platform/Log.h"
#include <SDL.h>

#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Screen.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace fr;

namespace {

// Stands in for the taxi's controller: writes down every move sent to it by name.
class MoveRecorder : public Behaviour {
 public:
  // Kept in the order the moves arrive and compared whole, so an extra, missing or reordered move
  // fails a case just as a wrong one does.
  std::vector<std::string> calls;
  void Drift(bool left) { calls.push_back(left ? "Drift(left)" : "Drift(right)"); }
  // A move sent with undo set is written as "ChangeLine(left,undo)". No test here expects that
  // text, so a swipe that passed undo as true would fail.
  void ChangeLine(bool left, bool undo) {
    calls.push_back(std::string(left ? "ChangeLine(left" : "ChangeLine(right") + (undo ? ",undo)" : ")"));
  }
  void TurnBack() { calls.push_back("TurnBack"); }
  void CancelDrift() { calls.push_back("CancelDrift"); }
  // The moves arrive by name, so these strings are what ties a gesture to this class; a renamed
  // entry would no longer match the name the gesture layer sends.
  static void Reflect(Reflector<MoveRecorder>& r) {
    r.Method("Drift", &MoveRecorder::Drift)
        .Method("ChangeLine", &MoveRecorder::ChangeLine)
        .Method("TurnBack", &MoveRecorder::TurnBack)
        .Method("CancelDrift", &MoveRecorder::CancelDrift);
  }
};
FR_REGISTER(MoveRecorder, Behaviour);

struct Step {
  // Seconds since the case began, not since the previous step: a press at 0.0 and a check at 0.25
  // make a hold of 0.25 s.
  float t;
  TouchPhase phase;  // Stationary: no touch this frame, just the hold timer
  // Pixels with y growing upward, so 1200 to 900 is a downward swipe. Left empty on Stationary
  // steps, where no touch is handed over.
  Vector2 pos;
  int finger = 0;
};

// One row: the steps run in order on a fresh taxi, and expected is the complete list of moves, so
// an empty list demands that nothing is sent.
struct GestureCase {
  const char* what;
  std::vector<Step> steps;
  std::vector<std::string> expected;
};

// The halves meet at 540, and 540 itself counts as left, as the row that presses there and drifts
// left checks.
constexpr int kWidth = 1080;

// Builds a new world for each row, so no hold timer or start point carries over from the row
// before. The recorder sits on the same object as PlayerInput, where the moves sent by name reach
// it.
std::vector<std::string> Play(const std::vector<Step>& steps) {
  World::Reset();
  GameObject* taxi = GameObject::Create("Taxi");
  auto* rec = taxi->AddComponent<MoveRecorder>();
  auto* input = taxi->AddComponent<PlayerInput>();
  for (const Step& s : steps) {
    Touch t;
    t.fingerId = s.finger;
    t.position = s.pos;
    t.phase = s.phase;
    input->Frame(s.phase != TouchPhase::Stationary ? &t : nullptr, s.t, kWidth);
  }
  // A copy, taken before the reset, because rec belongs to the world that the next line clears.
  auto out = rec->calls;
  World::Reset();
  return out;
}

const TouchPhase B = TouchPhase::Began, E = TouchPhase::Ended, C = TouchPhase::Canceled, H = TouchPhase::Stationary;

}  // namespace

TEST(PlayerInputGestures, EachFingerMovementSendsItsMoves) {
  // On a lift the swipe's move comes first and CancelDrift last. A lift sends CancelDrift even
  // when no drift began, provided the touch started inside the hold band (y strictly between 200
  // and 1800). The larger part of the movement picks the move: 100 sideways against 30 down
  // changes lane, while 100 against 100 turns back. Movements of 12 pixels each way stay taps and
  // 100 is a swipe; the rows do not pin the limit in between.
  const std::vector<GestureCase> cases = {
      {"held 0.25 s on the right half drifts right; the lift cancels",
       {{0.0f, B, {800, 1000}}, {0.1f, H, {}}, {0.25f, H, {}}, {0.3f, E, {800, 1000}}},
       {"Drift(right)", "CancelDrift"}},
      {"held on the left half drifts left",
       {{0.0f, B, {540, 1000}}, {0.21f, H, {}}, {0.5f, E, {541, 1001}}},
       {"Drift(left)", "CancelDrift"}},
      {"the hold must run strictly longer than 0.2 s",
       {{0.0f, B, {800, 1000}}, {0.2f, H, {}}, {0.2f, E, {800, 1000}}},
       {"CancelDrift"}},
      // Frames longer than the hold time (a slow phone, a hitch): a lift read in the frame after
      // its press was never seen held.
      {"a tap whose lift is read a long frame after its press is a tap",
       {{0.0f, B, {800, 1000}}, {0.33f, E, {800, 1000}}},
       {"CancelDrift"}},
      {"a swipe whose lift is read with the first long frame only changes lane",
       {{0.0f, B, {800, 1000}}, {0.3f, E, {600, 1000}}},
       {"ChangeLine(left)", "CancelDrift"}},
      {"a finger seen still down after a long frame drifts",
       {{0.0f, B, {300, 1000}}, {0.33f, H, {}}, {0.66f, E, {300, 1000}}},
       {"Drift(left)", "CancelDrift"}},
      {"a long hold drifts once",
       {{0.0f, B, {100, 900}}, {0.3f, H, {}}, {0.6f, H, {}}, {0.9f, H, {}}, {1.0f, E, {100, 900}}},
       {"Drift(left)", "CancelDrift"}},
      {"a short tap only cancels",
       {{0.0f, B, {300, 700}}, {0.1f, E, {312, 712}}},
       {"CancelDrift"}},
      {"100 left and 30 down changes lane to the left",
       {{0.0f, B, {600, 900}}, {0.1f, E, {500, 870}}},
       {"ChangeLine(left)", "CancelDrift"}},
      {"a swipe to the right changes lane to the right",
       {{0.0f, B, {300, 900}}, {0.1f, E, {420, 950}}},
       {"ChangeLine(right)", "CancelDrift"}},
      {"straight down turns back",
       {{0.0f, B, {500, 1200}}, {0.1f, E, {500, 900}}},
       {"TurnBack", "CancelDrift"}},
      {"equal parts sideways and down count as down",
       {{0.0f, B, {500, 1200}}, {0.1f, E, {600, 1100}}},
       {"TurnBack", "CancelDrift"}},
      {"straight up does nothing but end the hold",
       {{0.0f, B, {500, 900}}, {0.1f, E, {500, 1200}}},
       {"CancelDrift"}},
      {"a held finger that then swipes drifts, then changes lane and cancels",
       {{0.0f, B, {800, 1000}}, {0.3f, H, {}}, {0.4f, E, {600, 1000}}},
       {"Drift(right)", "ChangeLine(left)", "CancelDrift"}},
      {"a touch starting at y 150 never holds and sends no cancel",
       {{0.0f, B, {800, 150}}, {0.5f, H, {}}, {0.6f, E, {800, 150}}},
       {}},
      {"... but its swipe still counts",
       {{0.0f, B, {800, 150}}, {0.1f, E, {600, 160}}},
       {"ChangeLine(left)"}},
      {"the band edges 200 and 1800 are outside the hold band",
       {{0.0f, B, {800, 200}}, {0.5f, H, {}}, {0.6f, E, {800, 200}}, {1.0f, B, {800, 1800}}, {1.5f, H, {}},
        {1.6f, E, {800, 1800}}},
       {}},
      {"the first touch of a stage is measured from its own start, not from (0, 0)",
       {{0.0f, B, {900, 1500}}, {0.1f, E, {905, 1495}}},
       {"CancelDrift"}},
      {"an end whose touch-down was never seen is no gesture",
       {{0.0f, E, {900, 1500}}},
       {}},
      {"a finger that becomes the first when the first lifts is not judged from the first's start",
       {{0.0f, B, {100, 1000}, 0}, {0.1f, E, {105, 1000}, 0}, {0.5f, E, {900, 400}, 1}},
       {"CancelDrift"}},
      {"a cancelled touch ends the drift hold but is no swipe",
       {{0.0f, B, {800, 1000}}, {0.3f, H, {}}, {0.4f, C, {100, 1000}}},
       {"Drift(right)", "CancelDrift"}},
      {"after a cancel the next touch starts afresh",
       {{0.0f, B, {800, 1000}}, {0.1f, C, {800, 1000}}, {1.0f, B, {500, 1000}}, {1.1f, E, {300, 1000}}},
       {"CancelDrift", "ChangeLine(left)", "CancelDrift"}},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row, each
  // with its description.
  for (const GestureCase& c : cases) {
    EXPECT_EQ(Play(c.steps), c.expected) << c.what;
  }
}

TEST(PlayerInputGestures, TheTapSetsTheSideOfTheNextHoldCheck) {
  // isLeft follows the half the tap ended on, with the width halved as a whole number.
  struct Case {
    int width;
    float x;
    bool left;
  };
  // 1081 / 2 is 540 in whole numbers, so 540.0 is left and 540.5 is right; halving as a float
  // would give 540.5 and put that second tap on the edge. With width 540 the edge is 270, which
  // still counts as left.
  for (const Case c : {Case{1081, 540.0f, true}, Case{1081, 540.5f, false}, Case{540, 270.0f, true}, Case{540, 271.0f, false}}) {
    World::Reset();
    GameObject* taxi = GameObject::Create("Taxi");
    auto* input = taxi->AddComponent<PlayerInput>();
    Touch t;
    // A height of 100 is below the hold band, so this also shows that the side is set by taps that
    // can never hold. No recorder is attached, as only isLeft is checked.
    t.position = {c.x, 100};
    t.phase = TouchPhase::Began;
    input->HandleTouch(t, 0, c.width);
    t.phase = TouchPhase::Ended;
    input->HandleTouch(t, 0.05f, c.width);
    EXPECT_EQ(input->isLeft, c.left) << c.width << " " << c.x;
  }
  World::Reset();
}

TEST(PlayerInputGestures, TouchesFromThePlatformAndTheMouseReachTheController) {
  World::Reset();
  Log::SetStderr(false);
  Screen::SetSize(1080, 1920);
  GameObject* taxi = GameObject::Create("Taxi");
  auto* rec = taxi->AddComponent<MoveRecorder>();
  taxi->AddComponent<PlayerInput>();
  // Input is advanced before the world steps, so the components see this frame's touches during
  // the same step.
  auto frame = [] {
    Input::BeginFrame();
    World::Get().Step(0.02f);
  };
  using K = InputEvent::Kind;
  // A finger: a sideways swipe.
  Input::Inject({K::TouchBegan, 0, {540, 900}});
  frame();
  Input::Inject({K::TouchMoved, 0, {420, 890}});
  frame();
  Input::Inject({K::TouchEnded, 0, {300, 880}});
  frame();
  frame();
  // The finger moves 240 sideways and 20 down within about 0.04 s of stepped time, too short for a
  // hold, so no Drift comes before the lane change.
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"ChangeLine(left)", "CancelDrift"}));
  rec->calls.clear();
  // The left mouse button is the same finger on the desktop: a hold of 0.5 s drifts.
  Input::SetMouseDrivesTouch(true);
  // The same event is reused for the button's release with x and y unchanged, so the lift lands
  // where the press did and is not taken for a swipe.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 800;
  // 920 from the top is y 1000 from the bottom, inside the hold band, and x 800 is on the right
  // half.
  e.button.y = 1920 - 1000;  // the window counts from the top
  SdlInput::Translate(e, 1080, 1920, 1080, 1920);
  for (int i = 0; i < 25; ++i) frame();
  e.type = SDL_MOUSEBUTTONUP;
  SdlInput::Translate(e, 1080, 1920, 1080, 1920);
  frame();
  frame();
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Drift(right)", "CancelDrift"}));
  rec->calls.clear();
  // A tap's press and lift come between two frames, and its lift is read a frame later; on a
  // hitching phone (or the browser drawing in software) that frame is 0.33 s: still a tap.
  Input::Inject({K::TouchBegan, 0, {800, 1000}});
  Input::Inject({K::TouchEnded, 0, {800, 1000}});
  // The 0.33 s step is longer than the 0.2 s hold time, so a hold check made before the lift is
  // read would wrongly add a Drift. The third frame shows that nothing more follows the tap.
  for (int i = 0; i < 3; ++i) {
    Input::BeginFrame();
    World::Get().Step(0.33f);
  }
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"CancelDrift"}));
  // Input, screen size, world and log switch are shared by the whole process, so they are set back
  // for the tests that follow. The checks above are EXPECT, not ASSERT, so a failed one still
  // reaches this point.
  Input::Reset();
  Screen::SetSize(540, 960);
  World::Reset();
  Log::SetStderr(true);
}
