#include "RoadChoice.h"

#include <cstddef>

namespace fr::mapgen {

RoadChoice ChooseNextArm(const std::array<ArmSlot, 4>& arms, int from, bool isDraft, bool isLeft) {
  RoadChoice c;
  c.threeLeft = isLeft;
  // The first arm that connects to nothing makes the crossing three-way; the stem is arm 3
  // when arm 2 is the missing one, else arm 2.
  int missing = -1;
  for (int k = 0; k < 4; ++k) {
    if (arms[static_cast<size_t>(k)].open()) {
      missing = k;
      break;
    }
  }
  const int stem = missing < 0 ? -1 : (missing == 2 ? 3 : 2);
  c.fourWay = missing < 0;
  // Two roads: one way on. Facing arms pass straight; a corner is a turn, drifted through when
  // the drift goes its way, else forced like a stem, and always called the way it bends.
  int pair[2] = {-1, -1}, connected = 0;
  for (int k = 0; k < 4; ++k) {
    if (arms[static_cast<size_t>(k)].open()) continue;
    if (connected < 2) pair[connected] = k;
    ++connected;
  }
  if (connected == 2 && (from == pair[0] || from == pair[1])) {
    c.arm = from == pair[0] ? pair[1] : pair[0];
    if (from / 2 == c.arm / 2) return c;
    static constexpr int kLeftTurn[4] = {2, 3, 1, 0};  // the four-way table's left turns
    c.threeLeft = kLeftTurn[from] == c.arm;
    c.canDraft = true;
    c.threeRandom = !(isDraft && isLeft == c.threeLeft);
    return c;
  }
  bool turn = isDraft;
  if (c.fourWay) {
    c.canDraft = isDraft;
  } else {
    const int r = from;
    c.threeRandom = r == stem && r != missing;
    bool can = r == stem || isDraft;
    if (stem == 3 && ((r == 0 && isLeft) || (r == 1 && !isLeft))) can = false;
    if (stem == 2 && ((r == 1 && isLeft) || (r == 0 && !isLeft))) can = false;
    c.canDraft = can;
    turn = isDraft && can;
  }
  if (c.fourWay) {
    if (turn) {
      switch (from) {
        case 0: c.arm = isLeft ? 2 : 3; break;
        case 1: c.arm = isLeft ? 3 : 2; break;
        case 2: c.arm = isLeft ? 1 : 0; break;
        case 3: c.arm = isLeft ? 0 : 1; break;
        default: c.arm = from;
      }
    } else {
      const int straight[4] = {1, 0, 3, 2};
      c.arm = from >= 0 && from < 4 ? straight[from] : from;
    }
    return c;
  }
  if (turn) {
    if (from != stem) {
      c.arm = (from == 0 || from == 1) ? stem : from;
    } else if (from == 2) {
      c.arm = isLeft ? 1 : 0;
    } else if (from == 3) {
      c.arm = isLeft ? 0 : 1;
    } else {
      c.arm = from;
    }
  } else if (from != stem) {
    c.arm = from == 0 ? 1 : from == 1 ? 0 : from;
  } else {
    c.arm = 0;
    c.threeLeft = true;
  }
  return c;
}

}  // namespace fr::mapgen
