#pragma once
#include <nlohmann/json.hpp>

namespace fr {

// The game-over screen as the player reads it, one JSON line for the event streams of the stage
// run and the whole-game run: title, the stage's reward, each bonus, the total paid, the rank
// stamp, the passengers carried and whether the retry button is offered.
class GameOverView {
 public:
  // {"event":"gameOverPanel",...} of the current panel; null when it is not the game-over screen.
  static nlohmann::json Line(bool success);
};

}  // namespace fr
