/*
 * Drives a pedestrian through its states: StartLoad and PauseMove switch it between walking and
 * standing by way of the mover fetched in Awake, and GoAway leads to the object's destruction.
 * Once peoState is GoWay those three return at once; only Initialize sets another state here.
 */
#include "world/AIPeople.h"

#include "platform/render/Animation.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/waypoints/WaypointMover.h"

namespace fr {

void AIPeople::Reflect(Reflector<AIPeople>& r) {
  r.Field("peoState", &AIPeople::peoState).Field("ani", &AIPeople::ani).Method("GoAway", &AIPeople::GoAway);
}

FR_REGISTER(AIPeople, AI);

void AIPeople::Awake() { sm = GetComponent<WaypointMover>(); }

void AIPeople::Initialize() { peoState = NPCPeoState::Idel; }

void AIPeople::StartLoad() {
  // A dodging pedestrian is on its way out; nothing restarts it.
  if (peoState == NPCPeoState::GoWay) return;
  peoState = NPCPeoState::Moving;
  if (WaypointMover* mover = sm.get()) mover->StartMoving();
}

void AIPeople::PauseMove() {
  if (peoState == NPCPeoState::GoWay) return;
  peoState = NPCPeoState::Idel;
  if (WaypointMover* mover = sm.get()) mover->Pause();
}

void AIPeople::GoAway() {
  if (peoState == NPCPeoState::GoWay) return;
  peoState = NPCPeoState::GoWay;
  if (Animation* a = ani.get()) {
    if (AnimationClipState* s = a->GetState("npc_dodge")) s->speed = 1;
    a->Play("npc_dodge");
  }
  if (WaypointMover* mover = sm.get()) mover->Stop();
  Transform* t = transform();
  // The jump is made at once and the tween undoes it: a pedestrian at local x 2 appears at 5,
  // slides back to 2 and is destroyed there.
  const Vector3 was = t->localPosition();
  t->SetLocalPosition(was + Vector3{3.0f, 0.0f, 0.0f});
  Tween::LocalMove(t, was, 2.0f).OnComplete([this] { Destroy(gameObject()); }).SetTarget(this);
}

}  // namespace fr
