#pragma once
#include <cstdio>
#include <string>

#include "core/Constant.h"

namespace fr {

class PlayerDrive;
class TaxiEngine;
class GameObject;

// `--trace FILE`: one JSON line per physics step with the taxi's body after the step,
//   {"t": 12.34, "pos": [x, y, z], "yaw": deg, "speed": u_per_s, "state": "Moving",
//    "road": "road_8", "reverse": false, "lane": 1, "ground": h, "changing": false,
//    "bounce": false}
// `ground` is the ground height under the taxi (0 where the map has none), `changing` says a
// lane change is under way and `bounce` that the taxi is knocked back by a car it hit. Scripts and tests check the drive on it (no jumps, no freezes, no
// backward travel), so the numbers keep full float precision.
class StageTrace {
 public:
  StageTrace() = default;
  StageTrace(const StageTrace&) = delete;
  StageTrace& operator=(const StageTrace&) = delete;
  ~StageTrace();

  // Opens `file` and starts writing after every physics step; false (with `error`) when the
  // file cannot be written.
  bool Start(const std::string& file, GameObject* taxi, std::string& error);
  // Stops writing and closes the file; false when the disk refused part of it.
  bool Stop();

  // The state's name as the event stream and the trace write it.
  static const char* StateName(Constant::TaxiState s);

 private:
  void Write();

  std::FILE* out_ = nullptr;
  int hook_ = 0;
  GameObject* taxi_ = nullptr;
  PlayerDrive* drive_ = nullptr;
  TaxiEngine* engine_ = nullptr;
  bool failed_ = false;
};

}  // namespace fr
