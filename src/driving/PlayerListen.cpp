#include "driving/PlayerListen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "driving/PlayerCamera.h"
#include "driving/PlayerDrive.h"
#include "driving/PlayerEffect.h"
#include "driving/TaxiEngine.h"
#include "flow/GuideManager.h"
#include "flow/SoundManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "world/AICar.h"
#include "world/AIPeople.h"

namespace fr {

void PlayerListen::Reflect(Reflector<PlayerListen>& r) {
  r.Field("hitPunchDis", &PlayerListen::hitPunchDis)
      .Field("hitPunchRotate", &PlayerListen::hitPunchRotate)
      .Field("hitPunchTime", &PlayerListen::hitPunchTime)
      .Ignore({"hitReverseDis"})
      .Field("hitReverseTime", &PlayerListen::hitReverseTime)
      .Method("ResetHitParam", &PlayerListen::ResetHitParam);
}

FR_REGISTER(PlayerListen, Behaviour);

namespace {
using TaxiState = Constant::TaxiState;
enum BumperKind { kSide, kFront, kBack };
// HitFlyCarType: which kind of car a crash bonus counts.
constexpr int kBigCar = 1, kSmallCar = 2;

Vector3 ChildOr(GameObject* go, const char* name) {
  Transform* c = go->transform()->Find(name);
  return c ? c->position() : go->transform()->position();
}

struct GuideMarker {
  const char* name;
  Constant::GuideStep step;
};
}  // namespace

void PlayerListen::Start() {
  unendedPunches_.reserve(8);
  Bind();
}

void PlayerListen::Bind() {
  if (!rb) rb = GetComponent<Rigidbody>();
  if (!pd) pd = GetComponent<PlayerDrive>();
  if (!te) te = GetComponent<TaxiEngine>();
}

bool PlayerListen::IsSpecialMove() const {
  const PlayerDrive* d = pd.get();
  const TaxiEngine* e = te.get();
  if (GlobalStaticData::IsCrysh()) return true;
  if (e && e->IsSpeedUp()) return true;
  if (!d) return false;
  return d->isDrift || d->taxiState == TaxiState::CrossRoadTurn || d->taxiState == TaxiState::TurnBack;
}

void PlayerListen::OnTriggerEnter(Collider* other) {
  if (!other || !other->isTrigger()) return;
  Bind();
  PlayerDrive* d = pd.get();
  TaxiEngine* e = te.get();
  if (!d || !e) return;
  GameObject* go = other->gameObject();
  const std::string& tag = go->tag();
  const std::string& name = go->name();

  // "RoadStart": nothing.
  if (tag == "RoadEnd") {
    go->SetActive(false);
    gameObject()->SendMessage("ArriveDestination");
  }
  if (tag == "Cross") d->CrossTriggerDraft();
  if (tag == "NpcPeople") {
    if (AIPeople* p = go->GetComponent<AIPeople>()) p->GoAway();
  }
  if (tag == "NpcGold" && go->activeSelf()) {
    PlayerPersistentData& profile = PlayerPersistentData::Instance();
    profile.SetCoins(profile.Coins() + 10);
    // Out of play at once: a second contact in the same step must not pay again.
    go->SetActive(false);
    Destroy(go);
    gameObject()->SendMessage("DealCrazyPick");
  }
  // "NpcMidCar": nothing (a big car is hit through its bumpers).
  if (tag == "NpcSmallCar") SmallCarHit(go);
  if (name == "LeftRightBC" && !BigCarHit(go, kSide)) return;
  if (name == "FrontBC" && !BigCarHit(go, kFront)) return;
  if (name == "BackBC" && !BigCarHit(go, kBack)) return;
  if (tag == "NpcFly") {
    e->StartFly(ChildOr(go, "start"), ChildOr(go, "top"), ChildOr(go, "top2"), go->transform()->position());
  }
  if (tag == "NpcStaticCar" && !d->IsFly()) {
    // A parked car rebounds the taxi like a big car, and not twice over while that runs.
    if (e->IsHitBounce()) return;
    ++carHits_;
    HitBigCarPunch(go);
    if (AICar* car = go->GetComponentInParent<AICar>()) car->BigCarBeHit(false, transform(), false);
  }
  if (tag == "RoadObstacle") {
    HitCarEffAndSounds(go);
    if (d->taxiState != TaxiState::TurnBack) d->ObjTurnBack();
  }
  if (tag == "Guide") {
    static const GuideMarker markers[] = {
        {"Guide_changeLine", Constant::GuideStep::guide_changeLine},
        {"Guide_changeLine_1", Constant::GuideStep::guide_changeLine_1},
        {"Guide_changeLine_2", Constant::GuideStep::guide_changeLine_2},
        {"Guide_drift_1", Constant::GuideStep::guide_drift_1},
        {"Guide_drift_2", Constant::GuideStep::guide_drift_2},
        {"Guide_nitrogen_1", Constant::GuideStep::guide_nitrogen_1},
        {"Guide_nitrogen_2", Constant::GuideStep::guide_nitrogen_2},
    };
    for (const GuideMarker& m : markers) {
      if (name != m.name) continue;
      GameObject* extra = m.step == Constant::GuideStep::guide_nitrogen_1 ? GameObject::Find("play_left") : nullptr;
      GuideManager::Instance()->TriggerGuideStart(m.step, extra, nullptr);
    }
  }
}

void PlayerListen::OnTriggerExit(Collider* other) {
  if (!other || !other->isTrigger() || !other->gameObject()->CompareTag("Cross")) return;
  Bind();
  if (PlayerDrive* d = pd.get()) d->CrossEnd();
}

void PlayerListen::CrashBonus(int carType) { gameObject()->SendMessage("DealCrazyCrash", {carType}); }

void PlayerListen::SmallCarHit(GameObject* other) {
  ++carHits_;
  HitCarEffAndSounds(other);
  AICar* car = other->GetComponent<AICar>();
  if (IsSpecialMove()) {
    // Only a car this hit actually launched scores (a car held for the boost does not fly).
    if (car && car->BeHitFly(transform(), true)) CrashBonus(kSmallCar);
    return;
  }
  HitCarPunch(other);
  const float v = rb ? rb->velocity().magnitude() : 0.0f;
  PlayerDrive* d = pd.get();
  if (v >= d->SpeedHitNpcFly()) {
    if (car && car->BeHitFly(transform(), false)) CrashBonus(kSmallCar);
  } else if (car) {
    car->BeHit(transform(), hitPunchTime, d->isChangeLeft, te ? te->RoadDir() : Vector3::zero());
  }
}

bool PlayerListen::BigCarHit(GameObject* bumper, int kind) {
  TaxiEngine* e = te.get();
  if (e->IsHitBounce()) return false;
  ++carHits_;
  HitCarEffAndSounds(bumper);
  AICar* car = bumper->GetComponentInParent<AICar>();
  if (IsSpecialMove()) {
    if (car && car->BeHitFly(transform(), true)) CrashBonus(kBigCar);
    return true;
  }
  switch (kind) {
    case kSide:
      HitBigCarPunch(bumper);
      break;
    case kFront: {
      const Vector3 toBumper = bumper->transform()->position() - transform()->position();
      if (Vector3::Dot(transform()->forward(), toBumper) >= 0.0f) HitBigCarPunch(bumper);
      if (car) car->BigCarBeHit(true, transform(), true);
      break;
    }
    case kBack:
      HitBigCarPunch(bumper);
      if (car) car->BigCarBeHit(false, transform(), true);
      break;
  }
  return true;
}

void PlayerListen::HitCarEffAndSounds(GameObject* other) {
  if (PlayerEffect* fx = GetComponent<PlayerEffect>()) {
    fx->ControlOnceEffect(Constant::eff_hit, true, other->transform()->position(), 1);
  }
  SoundManager::Get().PlayClip(Constant::ad_crash, false, 1.0f);
}

void PlayerListen::HitCarPunch(GameObject* /*other*/) {
  TaxiEngine* e = te.get();
  const Vector3 d = e->RoadDir().normalized();
  Transform* t = transform();
  punchesRunning_ += 2;
  // Each punch reports its end once, whether it completes or is killed.
  const uint32_t firstPunch = nextPunch_++, secondPunch = nextPunch_++;
  unendedPunches_.push_back(firstPunch);
  unendedPunches_.push_back(secondPunch);
  auto first = [this, firstPunch] { PunchEnded(firstPunch); };
  auto second = [this, secondPunch] { PunchEnded(secondPunch); };
  Tween::PunchPosition(t, d * hitPunchDis, hitPunchTime, 1, 1.0f).OnComplete(first).OnKill(first);
  Tween::PunchRotation(t, d * hitPunchRotate, hitPunchTime, 1, 1.0f).OnComplete(second).OnKill(second);
  if (PlayerDrive* drive = pd.get()) {
    drive->PlayHiEffect();
    if (PlayerCamera* cam = drive->PlayerCam()) cam->Shake();
  }
  e->SetIsHitBounce(true);
}

void PlayerListen::PunchEnded(uint32_t punch) {
  const auto it = std::find(unendedPunches_.begin(), unendedPunches_.end(), punch);
  if (it == unendedPunches_.end()) return;
  unendedPunches_.erase(it);
  // The bounce ends with the last punch, unless a big car's rebound has taken over since.
  if (--punchesRunning_ == 0 && !IsInvoking("ResetHitParam")) {
    if (TaxiEngine* engine = te.get()) engine->SetIsHitBounce(false);
  }
}

void PlayerListen::HitBigCarPunch(GameObject* /*other*/) {
  TaxiEngine* e = te.get();
  Rigidbody* body = rb.get();
  PlayerDrive* drive = pd.get();
  if (!e || !body || !drive) return;
  const Vector3 d = e->RoadDir().normalized();
  const float v = body->velocity().magnitude();
  e->SetIsHitBounce(true);
  body->SetConstraints(body->constraints() | RigidbodyConstraints::FreezeRotation);
  // Sent back at 20 u/s (13.3 after a hit faster than 20). A taxi at rest (a car drove into it)
  // has no way to turn back along: it just takes the knock.
  auto rebound = [&] {
    if (v < 1e-3f) return;
    float f = hitPunchParam / v;
    if (v > 20.0f) f /= 1.5f;
    const Quaternion about = Quaternion::AngleAxis(180.0f, transform()->up());
    body->SetVelocity(about * body->velocity() * f);
  };
  CancelInvoke("ResetHitParam");
  if (e->changeLineInfo.next_kn >= 0) {
    const Vector3 preAngle = e->changeLineInfo.preAngle;
    drive->ReverseChangeLine();
    rebound();
    const Ref<Rigidbody> ref = body;
    Tween::To<Quaternion>([ref] { return ref ? ref->rotation() : Quaternion::identity(); },
                          [ref](Quaternion q) {
                            if (Rigidbody* b = ref.get()) b->SetRotation(q);
                          },
                          Quaternion::Euler(preAngle), hitReverseTime)
        .SetTarget(body);
    Invoke("ResetHitParam", hitReverseTime);
  } else {
    e->SetDrive(0);
    rebound();
    e->SetInputfrc(0);
    Invoke("ResetHitParam", hitReverseTime);
    Tween::PunchRotation(transform(), d * hitPunchRotate, hitReverseTime, 2, 1.0f);
  }
}

void PlayerListen::ResetHitParam() {
  if (TaxiEngine* e = te.get()) {
    e->SetIsHitBounce(false);
    e->SetInputfrc(Constant::inputPower);
  }
  if (Rigidbody* body = rb.get()) {
    body->SetConstraints(RigidbodyConstraints::None);
    // The rebound lasts hitReverseTime and no longer: the taxi drives on from where it ends
    // instead of coasting on backward, which carried it back some ten more units and then,
    // with the car still standing in its lane, drove it back and forth on the spot.
    // Along the path, not the steering direction: during a drift that is turned by the drift
    // angle, and the backward speed left across it (half of it at 46 degrees) carried the taxi
    // on backward for a second after the rebound.
    if (TaxiEngine* e = te.get()) {
      const Vector3 along(e->TravelDir().x, 0.0f, e->TravelDir().z);
      if (along.magnitude() > 1e-4f) {
        const Vector3 d = along.normalized();
        const Vector3 v = body->velocity();
        const float back = Vector3::Dot(v, d);
        if (back < 0.0f) body->SetVelocity(v - d * back);
      }
    }
  }
}

}  // namespace fr
