/*
 * Turns the command line into one Options value, or into a single error message and no value.
 * Parse walks the arguments once from left to right, each value being checked as it is read, and
 * then tests the combinations, so the order in which options are given does not matter to those
 * tests. The first problem found ends the parse, and an option given twice keeps its last value.
 * The usage text is written by hand and shares nothing with the parsing, so a new option has to be
 * added in both places.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace fr {

// Returns one string literal of static storage, so the caller neither frees nor copies it. The
// defaults and limits quoted in it are plain text and do not follow the constants or the fields
// when those change.
const char* Options::Usage() {
  return "usage: farerush [options]\n"
         "  --headless          run without a window (no display needed)\n"
         "  --frames N          stop after N frames\n"
         "  --seed N            seed of the game's random source (runs replay exactly)\n"
         "  --data-dir DIR      where the settings store and the log live\n"
         "  --log FILE          write the debug log to FILE\n"
         "  --stage ID          play this stage straight away (development: no menus)\n"
         "  --script FILE       with --stage: replay timed actions and touches from FILE (JSON lines)\n"
         "  --ui-script FILE    replay timed touches from FILE (JSON lines) from the very start of\n"
         "                      the game, printing scene and panel changes as JSON lines\n"
         "  --trace FILE        with --stage: write the taxi's state after every physics step (JSON lines)\n"
         "  --screenshot FILE   render offscreen and save a PNG of the frame at --at seconds\n"
         "                      (of --stage, of the whole game without it, or of --engine-demo)\n"
         "  --at SECONDS        game time of the screenshot (default 3; the run must last that long)\n"
         "  --at-rt SECONDS     real time of the screenshot instead, from the start of the stage run\n"
         "                      (the game's clock stands still while it is paused)\n"
         "  --ui-gallery DIR    write a PNG of every kind of UI part into DIR (offscreen)\n"
         "  --play-again        with --stage and --frames: half a second after the stage's end\n"
         "                      screen comes up, play it again from the start (as its retry\n"
         "                      does), until the frame count: benchmarks of long play\n"
         "  --tutorial-done     mark the tutorial done in the profile first, so a start goes to the\n"
         "                      menus (screenshots, benchmarks)\n"
         "  --frame-ms MIN-MAX  headless frames of MIN to MAX milliseconds each, drawn from the seed,\n"
         "                      in place of the fixed 20 ms (a slow, hitching phone's clock)\n"
         "  --bench             print per-frame timing figures (with --stage), or the time to the\n"
         "                      main menu's first interactive frame (without)\n"
         "  --engine-demo       the small engine demo scene (lifecycle, delayed calls, tweens)\n"
         "  --analytics-dump    print the queued analytics events (one JSON line each) and exit\n"
         "  --events            print the event lines in a window too (the browser build always does)\n"
         "  --list-buttons      with the whole game: print the buttons a finger could press, each\n"
         "                      time that list changes ({\"event\": \"buttons\", ...})\n"
         "  --clock-ahead S     development: the calendar clock runs S seconds ahead of the system's\n"
         "                      (fuel earned while closed, the daily quests' day)\n"
         "  --window-size WxH   the window's size, or the offscreen picture's in pixels (default\n"
         "                      540x960; a phone: 1170x2532, 1080x2400; a tablet: 1536x2048)\n"
         "  --help              this text\n";
}

namespace {
// Below this the UI cannot be read; above it the offscreen target outgrows what GL drivers give.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 8192;

// Strict whole-string parse: from_chars skips no blanks and takes no leading plus sign, and a
// number too large for T fails instead of wrapping. Since T comes from the target field, the
// field's type sets the range. An empty string fails too.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  // The end test turns down trailing characters: "20ms" stops at the "m", so ptr is not e. By then
  // `out` already holds 20, so a caller must not use it after a false return.
  return r.ec == std::errc() && r.ptr == e;
}
}  // namespace

// `error` is written only on failure, just before nullopt is returned; after a success it still
// holds whatever the caller had in it.
std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the argument after the option and moves `i` onto it, so the loop's own step then
    // goes past it. The next argument is taken whatever it looks like, which is how "--frames -1"
    // gets to the range check and its message.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // `a` stays bound to the option's name although `i` moves, so messages built later still
      // name the option.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--bench") {
      o.bench = true;
    } else if (a == "--engine-demo") {
      o.engineDemo = true;
    } else if (a == "--tutorial-done") {
      o.tutorialDone = true;
    } else if (a == "--play-again") {
      o.playAgain = true;
    } else if (a == "--analytics-dump") {
      o.analyticsDump = true;
    } else if (a == "--events") {
      o.events = true;
    } else if (a == "--list-buttons") {
      o.listButtons = true;
    } else if (a == "--clock-ahead") {
      if (!value(v)) return std::nullopt;
      // The limit counts years of 365 days: 100 * 365 * 86400 = 3153600000 seconds. That is more
      // than a 32-bit int holds, hence the LL on the first factor.
      if (!ParseNumber(v, o.clockAhead) || o.clockAhead < 0 || o.clockAhead > 100LL * 365 * 86400) {
        error = "--clock-ahead takes whole seconds from 0 to 100 years, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument further along still gives an error instead
      // of the help.
      o.help = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.frames) || o.frames < 0) {
        error = "--frames takes a whole number >= 0, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--save-loop") {
      // Development only (the crash test of the settings store), so not in the usage.
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.saveLoop) || o.saveLoop < 0) {
        error = "--save-loop takes a whole number >= 0, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--frame-ms") {
      if (!value(v)) return std::nullopt;
      const size_t dash = v.find('-');
      const std::string lo = v.substr(0, dash);
      // A single number serves as both ends: "20" gives 20 and 20, while "16-33" gives 16 and 33.
      // With no dash, substr(0, npos) above has already taken the whole text.
      const std::string hi = dash == std::string::npos ? lo : v.substr(dash + 1);
      // The lower bound is parsed and tested first. A leading dash, as in "-5", leaves `lo` empty
      // and fails here, so no negative minimum gets through.
      if (!ParseNumber(lo, o.frameMsMin) || !ParseNumber(hi, o.frameMsMax) || o.frameMsMin < 1 ||
          o.frameMsMax < o.frameMsMin || o.frameMsMax > 1000) {
        error = "--frame-ms takes MIN-MAX milliseconds (1 <= MIN <= MAX <= 1000), or one number, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.seed)) {
        error = "--seed takes a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--at") {
      if (!value(v)) return std::nullopt;
      try {
        size_t used = 0;
        o.screenshotAt = std::stof(v, &used);
        // stof stops quietly at the first character it cannot use ("3s" gives 3 with `used` at 1)
        // and also reads "inf" and "nan", so both are tested here. The throw joins stof's own
        // exceptions in the one handler below, giving a single message for every bad value.
        if (used != v.size() || !std::isfinite(o.screenshotAt) || o.screenshotAt < 0) throw 0;
      } catch (...) {
        error = "--at takes a number of seconds >= 0, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--at-rt") {
      if (!value(v)) return std::nullopt;
      try {
        size_t used = 0;
        o.screenshotAtReal = std::stof(v, &used);
        if (used != v.size() || !std::isfinite(o.screenshotAtReal) || o.screenshotAtReal < 0) throw 0;
      } catch (...) {
        error = "--at-rt takes a number of seconds >= 0, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--window-size") {
      if (!value(v)) return std::nullopt;
      const size_t x = v.find_first_of("xX");
      int w = 0, h = 0;
      // The parts are parsed before the limits are compared, so "1170x2532" gives 1170 and 2532,
      // while "540x960x2" fails on its second part, "960x2". The fields are set only once both
      // sides have passed.
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
          w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide) {
        error = "--window-size takes WIDTHxHEIGHT, each " + std::to_string(kMinWindowSide) + " to " +
                std::to_string(kMaxWindowSide) + " pixels, not \"" + v + "\"";
        return std::nullopt;
      }
      o.windowWidth = w;
      o.windowHeight = h;
    } else if (a == "--data-dir") {
      // Text options go straight into their field with no check here; whether a path can be opened
      // is not tested during parsing.
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--log") {
      if (!value(o.logFile)) return std::nullopt;
    } else if (a == "--stage") {
      if (!value(o.stage)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--ui-script") {
      if (!value(o.uiScript)) return std::nullopt;
    } else if (a == "--trace") {
      if (!value(o.trace)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--ui-gallery") {
      if (!value(o.uiGallery)) return std::nullopt;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  // From here on the checks concern pairs of options, and must wait until the whole line has been
  // read: "--trace" may well come before "--stage".
  if (!o.trace.empty() && o.stage.empty()) {
    error = "--trace records a stage run: give the stage with --stage";
    return std::nullopt;
  }
  if (!o.script.empty() && o.stage.empty()) {
    error = "--script replays a stage run: give the stage with --stage (--ui-script replays the whole game)";
    return std::nullopt;
  }
  // A minimum above 0 means the option was given, as the parse accepts nothing below 1.
  // "--frame-ms 16-33" passes with --headless or with --screenshot, but adding --bench to either
  // is refused.
  if (o.frameMsMin > 0 && (o.bench || (!o.headless && o.screenshot.empty()))) {
    error = "--frame-ms sets the frames of a run on its own clock (--headless or --screenshot, not --bench)";
    return std::nullopt;
  }
  // Together with the --script check above, this also rules out both scripts at once: without a
  // stage the first check fails, with one this does.
  if (!o.uiScript.empty() && !o.stage.empty()) {
    error = "--ui-script replays the whole game from its start; a stage run takes --script";
    return std::nullopt;
  }
  // --frames refuses negative numbers, so a negative count here can only mean that the option was
  // not given.
  if (o.playAgain && (o.stage.empty() || o.frames < 0)) {
    error = "--play-again plays a stage over and over up to a frame count: give --stage and --frames";
    return std::nullopt;
  }
  if (o.playAgain && !o.trace.empty()) {
    error = "--trace follows one taxi: it does not go with --play-again";
    return std::nullopt;
  }
  return o;
}

}  // namespace fr
