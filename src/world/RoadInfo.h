#pragma once
#include <cstdint>

#include "core/Constant.h"
#include "platform/roads/Crossing.h"
#include "platform/roads/Road.h"
#include "platform/scene/Object.h"

namespace fr {

// Where the taxi is in the road network, as a value: copying it is cheap and safe, which is why
// the road manager, the controller and the engine each keep their own copy instead of sharing
// one. The handles are weak (they read null once a road is gone), so a stale copy fails soft.
struct RoadInfo {
  // The crossing passed from the previous road onto theRoad; none before the first crossing.
  Ref<Crossing> theCross;
  Constant::CrossType crossType = Constant::CrossType::Three;
  Ref<Road> theRoad;
  // theRoad is run from its last point toward its first.
  bool isReverse = false;
  // At a three-way crossing the taxi came in on the stem, so the passage is a forced turn.
  bool isThreeRandomDraft = false;
  // The turn through the crossing goes to the left.
  bool isThreeDraftLeft = false;
  // The manager's m_nextRoadIndex; nothing assigns it, so always 0.
  int32_t nextRoadIndex = 0;
  // The passage through the crossing is a turn (the taxi drifts through); false is straight on.
  bool isCanDraft = false;
};

}  // namespace fr
