#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "core/Constant.h"

namespace fr {

class PlayerDrive;
class TaxiEngine;

// Event lines for the taxi's state, road (with direction and lane) and drift, each written when
// it changes. Both the stage run and the whole-game run tell them, so a run of either kind (the
// browser's included) says where the taxi went. The three are separate calls so that a caller can
// put lines of its own between them and keep its output's order.
class TaxiEvents {
 public:
  using Emitter = void (*)(nlohmann::json);

  explicit TaxiEvents(Emitter emit) : emit_(emit) {}

  // The first call writes the state the taxi is in, whatever it is; later calls its changes.
  void State(const PlayerDrive& drive);
  void Road(const PlayerDrive& drive, const TaxiEngine& engine);
  void Drift(const PlayerDrive& drive, const TaxiEngine& engine);
  void All(const PlayerDrive& drive, const TaxiEngine& engine) {
    State(drive);
    Road(drive, engine);
    Drift(drive, engine);
  }

  // What was last told.
  Constant::TaxiState state() const { return state_; }
  const std::string& road() const { return road_; }
  int lane() const { return lane_; }
  bool reverse() const { return reverse_; }

 private:
  Emitter emit_;
  Constant::TaxiState state_{};
  bool stateTold_ = false;
  std::string road_;
  bool reverse_ = false;
  int lane_ = -1;
  bool drifting_ = false;
};

}  // namespace fr
