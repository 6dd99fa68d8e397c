#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace fr {

// What the end of a trip or a bonus means for the screens, as one value: a panel to push, the
// time scale of the slow motion, the next passenger, a combo score. The taxi sends each one to a
// single listener (the panel stack, or the stage run's event stream), so the driving code never
// includes a screen.
struct TripOutcome {
  enum class Kind {
    Arrive,       // reached the destination of trip `guest` (0-based)
    TimeOver,     // the countdown ran out during trip `guest`
    TimeScale,    // the game's time scale became `value`
    PanelPush,    // panel `name` pushed (`replace`: in place of the current one)
    PanelBack,    // back from panel `name` to the one before
    ReBoost,      // passenger `guest` boards for the next trip
    GameOver,     // the stage ended: `rank`, `success`
    Combo,        // a crush bonus of kind `name` ("ct", "cp", "cc", "cs") worth `value` points
  };
  Kind kind = Kind::Arrive;
  std::string name;
  float value = 0;
  int32_t guest = 0;
  int32_t rank = 0;
  bool success = false;
  bool replace = false;
  // For PanelPush, PanelBack and GameOver: whether the scene's panel stack took the step (false
  // in a scene without a canvas, or for a panel that has no template).
  bool shown = false;
};

using TripOutcomeListener = std::function<void(const TripOutcome&)>;

}  // namespace fr
