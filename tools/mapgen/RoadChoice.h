#pragma once
#include <array>

namespace fr::mapgen {

// The road manager's choice of the next arm at a crossing, as the checker replays it: given the
// crossing's four arm slots (connected or not), the arm a taxi arrives on and the drift it holds,
// which arm it leaves by and how the passage is flagged. Kept beside the map checks so that a
// map is held to the rules the game drives by.
struct ArmSlot {
  int road = -1;  // index of the road on the arm, -1 for none
  int marker = -1;  // connected marker, negative when the arm connects to nothing
  bool open() const { return road < 0 || marker < 0; }
};

struct RoadChoice {
  int arm = -1;            // the arm left by (its road, when connected, is the next road)
  bool fourWay = false;
  bool canDraft = false;   // a turn (drifted through) rather than straight across
  bool threeRandom = false;  // a forced turn from a three-way crossing's stem
  bool threeLeft = false;    // the turn is called a left turn
};

RoadChoice ChooseNextArm(const std::array<ArmSlot, 4>& arms, int fromArm, bool isDraft, bool isLeft);

}  // namespace fr::mapgen
