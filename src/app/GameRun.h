#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/FrameRun.h"
#include "app/Options.h"

namespace fr {

// The whole game as a player gets it: the launch goes through "LoadingScene" and "Splash" to the
// menus (or, on a first start, into the tutorial map), and on from there by the player's taps.
//
// In a window it runs on the real clock until the window closes. Headless it runs on the fixed
// clock, replaying `--ui-script FILE` (timed touches, see ScriptedTouches) from the very first
// frame, and prints one JSON line per thing a player would notice: scene changes
// {"event":"scene","scene":"Main"}, panel pushes and pops {"event":"panel","push":"STAGESELECT_PANEL"},
// the quest list each time it is drawn {"event":"quests","tab":"main","rows":[{"quest":"1","state":1}]},
// the coins and fuel changing; then a summary. With `--bench` it prints, on stderr, the wall
// clock at the first interactive frame of the main menu (bench/cold_start_menu.sh).
//
// In a window with `--events` (the browser build always) it prints the same lines, and one
// {"event":"ready",...} at the first frame that takes taps: the menu's, or the map's once its
// taxi is there.
//
// The run is a frame step (FrameRun): the native loop and the browser's frame callback call the
// same Frame.
class GameRun : public FrameRun {
 public:
  explicit GameRun(const Options& opt);
  ~GameRun() override;
  // -1 when a window was asked for and none could be opened (the caller goes headless).
  int Run(bool window = false);

  // Everything before the first frame; an exit code when the run ends there (-1: no window).
  std::optional<int> Start(bool window);
  bool Frame() override;
  int Finish() override;

  // Marks the tutorial done in the settings store before the game loads the profile, so the
  // start goes to the menus: the headless demo (on a profile of its own) and --tutorial-done.
  static void MarkTutorialDone();
  // The headless demo's profile: a returning player (the tutorial done, past the first start)
  // with the savings of earlier rounds, `kDemoCoins`, enough to buy the second car and tune it
  // up once the demo's stage and quest have paid.
  static constexpr float kDemoCoins = 3600.0f;
  static void MakeDemoProfile();

 private:
  struct Live;
  // The per-frame watchers of what the player sees (the event lines).
  void Observe();

  Options opt_;
  std::unique_ptr<Live> live_;
};

}  // namespace fr
