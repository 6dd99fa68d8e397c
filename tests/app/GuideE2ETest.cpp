// The tutorial played as a new player plays it: the real tutorial map and stage 10000 from a fresh
// profile, driven only by touches on the screen (taps on the overlay and its nitro button,
// swipes, holds). Each driving lesson waits for its own gesture, a wrong one leaves it on
// screen, the progress is saved as it goes and picked up by the next launch, and the turn-back
// lesson follows on the first normal stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/TutorialLessons.h"
#include "support/Launch.h"

using fr::test::Launch;
using nlohmann::json;

namespace {

const char* kLessons = fr::test::kTutorialLessons;

// The same lessons with wrong gestures first: a swipe to the right and a hold on the right half
// for "to the left", a swipe to the left for "to the right", a tap and a swipe up for the hold, a
// tap beside the nitro button and a swipe up for nitro. The right gesture comes later (`right`).
struct Lesson {
  int step;
  float wrongFrom;  // the first wrong gesture
  float right;      // the right one
};
const Lesson kWrongThenRight[] = {{1, 9.6f, 11.6f}, {2, 14.0f, 14.8f}, {4, 20.9f, 22.6f}, {6, 31.2f, 32.6f}};
const char* kWrongGestures =
    R"({"t": 7.0, "touch": "tap", "at": [540, 1100]}
{"t": 9.6, "touch": "swipe", "from": [300, 1000], "to": [700, 980], "ms": 120}
{"t": 10.6, "touch": "hold", "at": [800, 1000], "ms": 600}
{"t": 11.6, "touch": "swipe", "from": [700, 1000], "to": [300, 980], "ms": 120}
{"t": 14.0, "touch": "swipe", "from": [700, 1000], "to": [300, 980], "ms": 120}
{"t": 14.8, "touch": "swipe", "from": [300, 1000], "to": [700, 980], "ms": 120}
{"t": 18.4, "touch": "tap", "at": [540, 1100]}
{"t": 20.9, "touch": "tap", "at": [300, 1000]}
{"t": 21.6, "touch": "swipe", "from": [540, 700], "to": [560, 1200], "ms": 150}
{"t": 22.6, "touch": "hold", "at": [300, 1000], "ms": 3000}
{"t": 29.2, "touch": "tap", "at": [540, 1100]}
{"t": 31.2, "touch": "tap", "at": [540, 1100]}
{"t": 31.8, "touch": "swipe", "from": [540, 700], "to": [560, 1200], "ms": 150}
{"t": 32.6, "touch": "tap", "at": [790, 140]}
)";

// Stage 1 starts heading away from its goal: the turn-back lesson speaks, then asks for a swipe
// down; a swipe up first is the wrong one.
const char* kTurnBack =
    R"({"t": 8.0, "touch": "tap", "at": [540, 1100]}
{"t": 8.8, "touch": "swipe", "from": [540, 700], "to": [560, 1200], "ms": 150}
{"t": 9.5, "touch": "swipe", "from": [540, 1200], "to": [560, 700], "ms": 150}
)";

class GuideE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "fr_guide_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ + "/data");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Script(const std::string& name, const std::string& text) {
    const std::string p = dir_ + "/" + name;
    std::ofstream(p) << text;
    return p;
  }
  // One launch of the game on the test's profile; its event stream.
  std::vector<json> Play(const std::string& args) {
    const auto r = Launch("--headless --data-dir " + dir_ + "/data " + args);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
    return fr::test::EventLines(r.out);
  }
  static std::vector<json> Of(const std::vector<json>& ev, const std::string& kind) { return fr::test::EventsOf(ev, kind); }
  // The guide's lines as "show 1 finger zuo" / "done 1".
  static std::vector<std::string> Steps(const std::vector<json>& ev) {
    std::vector<std::string> out;
    for (const auto& e : Of(ev, "guide")) {
      std::string s = e.value("phase", "") + " " + (e.contains("special") ? "special " : "") +
                      std::to_string(e.contains("special") ? e.value("special", -1) : e.value("step", -1));
      if (e.value("phase", "") == "show") s += " " + e.value("detail", "");
      out.push_back(s);
    }
    return out;
  }
  static const json* GuideLine(const std::vector<json>& ev, const std::string& phase, int step) {
    for (const auto& e : ev) {
      if (e.value("event", "") == "guide" && e.value("phase", "") == phase && e.value("step", -1) == step) return &e;
    }
    return nullptr;
  }
  static json Progress(const std::vector<json>& ev, bool last) {
    const auto p = Of(ev, "guideProgress");
    return p.empty() ? json() : (last ? p.back() : p.front());
  }
  std::string dir_;
};

const std::vector<std::string> kLessonLines = {
    "show 0 speech",       "done 0", "show 1 finger zuo", "done 1", "show 2 finger you",  "done 2", "show 3 speech",
    "done 3",              "show 4 finger changan",     "done 4", "show 5 speech",       "done 5",
    "show 6 finger dian", "done 6"};

TEST_F(GuideE2E, ANewPlayerIsTaughtEachDrivingMoveInTurnAndThenTheTurnBack) {
  const auto ev = Play("--stage 10000 --script " + Script("lessons.jsonl", kLessons));
  EXPECT_EQ(Progress(ev, false).value("step", -1), 0);
  EXPECT_EQ(Steps(ev), kLessonLines);
  // Each move happened where its lesson ended: left to lane 1, right back to lane 2, the drift
  // round the corner onto road_5, where the nitro lesson is.
  const auto lanes = Of(ev, "laneChangeStart");
  ASSERT_EQ(lanes.size(), 2u);
  EXPECT_EQ(lanes[0].value("lane", -1), 1);
  EXPECT_NEAR(lanes[0].value("t", 0.0), GuideLine(ev, "done", 1)->value("t", 0.0), 0.05);
  EXPECT_EQ(lanes[1].value("lane", -1), 2);
  const auto drift = Of(ev, "driftStart");
  ASSERT_FALSE(drift.empty());
  EXPECT_NEAR(drift[0].value("t", 0.0), GuideLine(ev, "done", 4)->value("t", 0.0), 0.1);
  // The nitro lesson's speech lights up the HUD's left part, the coins and the mission clock: the
  // copy draws them (it was once an empty object, a highlight of nothing).
  EXPECT_EQ(GuideLine(ev, "show", 5)->value("highlight", ""), "play_left");
  EXPECT_GE(GuideLine(ev, "show", 5)->value("copyParts", 0), 4);
  const auto over = Of(ev, "gameOver");
  ASSERT_EQ(over.size(), 1u);
  EXPECT_TRUE(over[0].value("success", false));
  EXPECT_EQ(Progress(ev, true).value("step", -1), 7);

  // The first normal stage heads away from its goal at the start: the turn-back lesson speaks,
  // then waits for the swipe down (a swipe up does not do), and is then done for good.
  const auto turn = Play("--stage 1 --frames 700 --script " + Script("turnback.jsonl", kTurnBack));
  EXPECT_EQ(Steps(turn), (std::vector<std::string>{"show special 0 speech", "done special 0",
                                                   "show special 1 finger xiahua", "done special 1"}));
  const auto states = Of(turn, "state");
  bool turnedBack = false;
  for (const auto& s : states) turnedBack = turnedBack || (s.value("state", "") == "TurnBack" && s.value("t", 0.0) > 9.5);
  EXPECT_TRUE(turnedBack);
  EXPECT_EQ(Progress(turn, true).value("turnBack", -1), 3);
  const auto later = Play("--stage 1 --frames 500");
  EXPECT_EQ(Progress(later, false).value("turnBack", -1), 3);
  EXPECT_TRUE(Of(later, "guide").empty());
}

TEST_F(GuideE2E, AWrongGestureLeavesItsLessonOnScreenUntilTheRightOne) {
  const auto ev = Play("--stage 10000 --script " + Script("wrong.jsonl", kWrongGestures));
  EXPECT_EQ(Steps(ev), kLessonLines);
  for (const Lesson& l : kWrongThenRight) {
    SCOPED_TRACE("step " + std::to_string(l.step));
    const json* shown = GuideLine(ev, "show", l.step);
    const json* done = GuideLine(ev, "done", l.step);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(done, nullptr);
    EXPECT_LT(shown->value("t", 0.0), l.wrongFrom);
    // Ended by the right gesture, within the time it takes (a swipe lifts after 0.12 s, a hold
    // drifts after 0.2 s), not by any of the wrong ones before it.
    EXPECT_GE(done->value("t", 0.0), l.right);
    EXPECT_LT(done->value("t", 0.0), l.right + 0.3);
  }
  // The wrong swipes changed no lane: only the two taught changes happened.
  EXPECT_EQ(Of(ev, "laneChangeStart").size(), 2u);
  EXPECT_EQ(Progress(ev, true).value("step", -1), 7);
}

TEST_F(GuideE2E, QuittingMidTutorialResumesFromTheSavedStepOnTheNextLaunch) {
  // Quit (the run stops) at 17.7 s, with the drift lesson on screen: three steps done and saved.
  const auto first = Play("--stage 10000 --frames 885 --script " + Script("lessons.jsonl", kLessons));
  ASSERT_NE(GuideLine(first, "show", 4), nullptr);
  EXPECT_EQ(GuideLine(first, "done", 4), nullptr);
  EXPECT_EQ(Progress(first, true).value("step", -1), 4);
  // A driving lesson left unfinished starts over from its first step. Quit again at 27 s, the
  // lessons done but the stage not finished.
  const auto second = Play("--stage 10000 --frames 1350 --script " + Script("lessons.jsonl", kLessons));
  EXPECT_EQ(Progress(second, false).value("step", -1), 0);
  EXPECT_EQ(Steps(second), kLessonLines);
  EXPECT_TRUE(Of(second, "gameOver").empty());
  // The next launch resumes past the driving lessons: the tutorial stage shows none of them.
  const auto third = Play("--stage 10000 --frames 1500 --script " + Script("lessons.jsonl", kLessons));
  EXPECT_EQ(Progress(third, false).value("step", -1), 7);
  EXPECT_TRUE(Of(third, "guide").empty());
}

// The lessons as a player plays them on a phone that draws slowly or hitches: frames of 100 to
// 330 ms (drawn from the seed; the browser on a software renderer runs so), and a drift let go
// 0.6 s in, as soon as the taxi slides, before it reaches the crossing. A tap's lift is then read
// a frame after its press, a frame longer than the hold time: it must stay a tap (it drifted,
// and before the drift lesson a drift changes lane). And the drift the lesson taught takes its
// turn, to the road of the nitro lessons.
TEST_F(GuideE2E, TheDrivingLessonsPlayOnLongUnevenFramesWithTheDriftLetGoEarly) {
  std::string early = kLessons;
  const size_t hold = early.find("\"ms\": 3000");
  ASSERT_NE(hold, std::string::npos);
  early.replace(hold, 10, "\"ms\": 600");
  struct Run {
    const char* what;
    std::string args;
  };
  const Run runs[] = {{"long uneven frames", "--frame-ms 100-330 --seed 1 --script " + Script("lessons.jsonl", kLessons)},
                      {"the drift let go early", "--script " + Script("early.jsonl", early)},
                      {"both", "--frame-ms 100-330 --seed 3 --script " + Script("early.jsonl", early)}};
  for (const Run& r : runs) {
    SCOPED_TRACE(r.what);
    // Each from a fresh profile.
    std::filesystem::remove_all(dir_ + "/data");
    std::filesystem::create_directories(dir_ + "/data");
    const auto ev = Play("--stage 10000 " + r.args);
    EXPECT_EQ(Steps(ev), kLessonLines);
    // Only the two lane changes taught, and only the drift taught: no tap became a hold.
    EXPECT_EQ(Of(ev, "laneChangeStart").size(), 2u);
    int drifts = 0;
    for (const auto& s : Of(ev, "state")) drifts += s.value("state", "") == "Draft" ? 1 : 0;
    EXPECT_EQ(drifts, 1);
    // Round the corner onto road_5, where the nitro lessons are.
    std::vector<std::string> roads;
    for (const auto& e : Of(ev, "road")) {
      if (roads.empty() || roads.back() != e.value("road", "")) roads.push_back(e.value("road", ""));
    }
    EXPECT_EQ(roads, (std::vector<std::string>{"road_0", "road_5"}));
    const auto over = Of(ev, "gameOver");
    EXPECT_EQ(over.size(), 1u);
    EXPECT_TRUE(!over.empty() && over[0].value("success", false));
    EXPECT_EQ(Progress(ev, true).value("step", -1), 7);
  }
}

// The menu lessons, each pressed where the screen shows it: copies above the mask by their
// names, the mask itself for the speech. Between them: stage 1 with its turn-back lesson, left
// through the pause panel, twice. Times are real seconds from the launch.
const char* kMenuLessons = R"js({"t": 1.5, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/0(Clone)"}
{"t": 3.0, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/PlayBtn(Clone)"}
{"t": 12.0, "touch": "tap", "at": [540, 1100]}
{"t": 13.5, "touch": "swipe", "from": [540, 1200], "to": [560, 700], "ms": 150}
{"t": 15.0, "touch": "tap", "on": "Canvas/UIGamePanel/Top/BtnPause"}
{"rt": 16.5, "touch": "tap", "on": "Canvas/UIPausePanel/Card/BtnExit"}
{"rt": 18.5, "touch": "tap", "at": [540, 1100]}
{"rt": 20.0, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/Btn2(Clone)"}
{"rt": 21.5, "touch": "tap", "at": [540, 1100]}
{"rt": 23.0, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/ColBtn(Clone)"}
{"rt": 24.5, "touch": "tap", "on": "Canvas/UIQuestPanel/Alert/AlertCard/BtnOk"}
{"rt": 26.0, "touch": "tap", "at": [540, 1100]}
{"rt": 27.5, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/Btn3(Clone)"}
{"rt": 29.0, "touch": "tap", "at": [540, 1100]}
{"rt": 30.5, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/BtnUp(Clone)"}
{"rt": 31.0, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/BtnUp(Clone)"}
{"rt": 31.5, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/BtnUp(Clone)"}
{"rt": 32.0, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/BtnUp(Clone)"}
{"rt": 32.5, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/BtnUp(Clone)"}
{"rt": 34.0, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/Btn1(Clone)"}
{"rt": 35.5, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/0(Clone)"}
{"rt": 37.0, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/PlayBtn(Clone)"}
{"rt": 39.5, "touch": "tap", "on": "Canvas/UIGamePanel/Top/BtnPause"}
{"rt": 41.0, "touch": "tap", "on": "Canvas/UIPausePanel/Card/BtnExit"}
{"rt": 43.0, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/4(Clone)"}
)js";

TEST_F(GuideE2E, TheWholeTutorialFromAFreshProfileEndsInTheMenusWithTheTutorialDone) {
  // The first launch: the driving lessons, the trip's end (brake, game over, OK) into the menu,
  // where the stage lesson shows; the player quits there.
  const std::string firstLaunch = std::string(kLessons) +
                                  R"js({"t": 31.5, "touch": "tap", "on": "Canvas/UIBrakePanel/BtnBrake"}
{"rt": 36.0, "touch": "tap", "on": "Canvas/UIGameOverPanel/Board/Buttons/BtnOk"}
)js";
  const auto first = Play("--frames 1850 --ui-script " + Script("first.jsonl", firstLaunch));
  auto want = kLessonLines;
  want.push_back("show 7 speech");
  EXPECT_EQ(Steps(first), want);
  EXPECT_EQ(Of(first, "scene").back().value("scene", ""), "Main");

  // The next launch picks the stage lesson up and goes through every menu lesson to the end.
  const auto second = Play("--frames 2100 --ui-script " + Script("menu.jsonl", kMenuLessons));
  const std::vector<std::string> menu = {
      "show 7 speech",  "done 7",  "show 8 mask",  "done 8",  "show special 0 speech", "done special 0",
      "show special 1 finger xiahua", "done special 1", "show 9 speech", "done 9", "show 10 mask", "done 10",
      "show 11 speech", "done 11", "show 12 mask", "done 12", "show 13 speech", "done 13", "show 14 mask",
      "done 14",        "show 15 speech", "done 15", "show 16 mask", "done 16", "show 17 mask", "done 17",
      "show 18 speech", "done 18", "show 19 mask", "done 19", "show 20 speech", "done 20"};
  EXPECT_EQ(Steps(second), menu);
  // What each menu lesson pointed at.
  const std::vector<std::pair<int, std::string>> highlights = {
      {7, "0"}, {8, "PlayBtn"}, {10, "Btn2"}, {12, "ColBtn"}, {14, "Btn3"}, {16, "BtnUp"},
      {17, "Btn1"}, {18, "0"}, {19, "PlayBtn"}, {20, "4"}};
  for (const auto& [step, name] : highlights) {
    const json* shown = GuideLine(second, "show", step);
    ASSERT_NE(shown, nullptr) << step;
    EXPECT_EQ(shown->value("highlight", ""), name) << "step " << step;
    EXPECT_GT(shown->value("copyParts", 0), 0) << "step " << step << ": the copy draws nothing";
  }
  EXPECT_EQ(GuideLine(second, "done", 20)->value("detail", ""), "saved 21");
  EXPECT_EQ(Of(second, "scene").back().value("scene", ""), "Main");
}


// The tutorial stage left unfinished (the game quit after its driving lessons, before the trip's
// end): "First Fare" is not done, so the quest lesson's COLLECT ALL finds nothing to pay and no
// reward alert comes up to be confirmed. The lessons still go on in the same launch, from the
// upgrade speech to the garage's upgrade button.
TEST_F(GuideE2E, AnUnfinishedTutorialStageStillLeadsFromTheQuestLessonToTheGarage) {
  const auto first = Play("--frames 1350 --ui-script " + Script("first.jsonl", kLessons));
  EXPECT_EQ(Steps(first), kLessonLines);
  EXPECT_TRUE(Of(first, "gameOver").empty());
  ASSERT_NE(GuideLine(first, "done", 6), nullptr);
  EXPECT_EQ(GuideLine(first, "done", 6)->value("detail", ""), "saved 7");

  // The menu lessons as the whole tutorial plays them, up to the tap on COLLECT ALL; then the
  // upgrade speech, the car tab and the garage speech, 1.5 s apart.
  std::string menu = kMenuLessons;
  const std::string collectAll = "ColBtn(Clone)\"}\n";
  const size_t cut = menu.find(collectAll);
  ASSERT_NE(cut, std::string::npos);
  menu.resize(cut + collectAll.size());
  menu += R"js({"rt": 24.5, "touch": "tap", "at": [540, 1100]}
{"rt": 26.0, "touch": "tap", "on": "Canvas/UITopPanel/GuidePanelTest/Btn3(Clone)"}
{"rt": 27.5, "touch": "tap", "at": [540, 1100]}
)js";
  const auto second = Play("--frames 1550 --ui-script " + Script("menu.jsonl", menu));
  const std::vector<std::string> want = {
      "show 7 speech",  "done 7",  "show 8 mask",  "done 8",  "show special 0 speech", "done special 0",
      "show special 1 finger xiahua", "done special 1", "show 9 speech", "done 9", "show 10 mask", "done 10",
      "show 11 speech", "done 11", "show 12 mask", "done 12", "show 13 speech", "done 13", "show 14 mask",
      "done 14",        "show 15 speech", "done 15", "show 16 mask"};
  EXPECT_EQ(Steps(second), want);
  ASSERT_NE(GuideLine(second, "show", 16), nullptr);
  EXPECT_EQ(GuideLine(second, "show", 16)->value("highlight", ""), "BtnUp");

  // Nothing was there to collect: the main list never had a quest ready, and the coins did not
  // move from the quest lesson on.
  for (const auto& q : Of(second, "quests")) {
    for (const auto& row : q["rows"]) EXPECT_NE(row.value("state", -1), 1) << q;
  }
  bool questLesson = false;
  for (const auto& e : second) {
    questLesson = questLesson || (e.value("event", "") == "guide" && e.value("step", -1) == 12);
    if (questLesson) {
      EXPECT_NE(e.value("event", ""), "coins") << e;
    }
  }
  EXPECT_TRUE(questLesson);
}

}  // namespace
