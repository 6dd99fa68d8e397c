#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fr {

// Command line of the game executable.
struct Options {
  bool headless = false;
  int frames = -1;  // -1: run until the game ends (or the demo's own length)
  uint64_t seed = 20261223;
  std::string dataDir;  // empty: the per-user data folder
  std::string logFile;  // empty: <dataDir>/farerush.log
  std::string stage;
  std::string script;    // a stage run's timed actions and touches (with --stage)
  std::string uiScript;  // the whole-game run's timed touches, from the first frame
  std::string screenshot;
  std::string trace;  // JSON line per physics step of a stage run
  float screenshotAt = 3.0f;
  float screenshotAtReal = -1;  // >= 0: the screenshot at this real time of the run instead
  std::string uiGallery;  // folder for the UI gallery's pictures
  bool bench = false;
  bool engineDemo = false;
  bool analyticsDump = false;  // print the analytics queue and exit
  bool events = false;         // a window run prints the event lines too (as headless runs do)
  bool listButtons = false;  // the whole game prints the buttons shown as they change
  int64_t clockAhead = 0;    // development: seconds the calendar clock runs ahead
  bool help = false;
  bool tutorialDone = false;
  bool playAgain = false;  // a stage run with a frame count: the stage again after each end  // mark the tutorial done in the profile before the game loads it
  int saveLoop = -1;  // development: -1 off, else that many profile saves (see SaveLoop)
  // The window's size in points, or the offscreen picture's (and the headless screen's) in
  // pixels: a phone's shape can be tried on the desktop (--window-size 1170x2532).
  int windowWidth = 540;
  int windowHeight = 960;
  // Headless frames of frameMsMin .. frameMsMax milliseconds each (drawn from the seed) instead
  // of the fixed 20 ms: the long, uneven frames of a slow or hitching phone, replayable. 0: off.
  int frameMsMin = 0, frameMsMax = 0;

  static const char* Usage();
  // Parses argv; on a bad command line returns nothing and fills `error`.
  static std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error);
};

}  // namespace fr
