#pragma once
#include "core/Constant.h"
#include "platform/scene/Object.h"
#include "world/AI.h"

namespace fr {

class Animation;
class WaypointMover;

// A pedestrian walking its line. Touched by the taxi it dodges (a jump aside and a walk back over
// 2 s) and is then removed; it dodges once.
class AIPeople : public AI {
 public:
  using NPCPeoState = Constant::NPCPeoState;

  NPCPeoState peoState = NPCPeoState::Idel;
  Ref<Animation> ani;  // set on the template
  Ref<WaypointMover> sm;

  void Awake() override;
  void Initialize() override;
  void StartLoad() override;
  void PauseMove() override;
  void GoAway();

  static void Reflect(Reflector<AIPeople>& r);
};

}  // namespace fr
