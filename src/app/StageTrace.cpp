#include "app/StageTrace.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/GlobalStaticData.h"
#include "driving/PlayerDrive.h"
#include "driving/TaxiEngine.h"
#include "platform/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/roads/Road.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "world/SampleMeshHeight.h"

namespace fr {

const char* StageTrace::StateName(Constant::TaxiState s) {
  switch (s) {
    case Constant::TaxiState::Idel: return "Idel";
    case Constant::TaxiState::Boost: return "Boost";
    case Constant::TaxiState::Moving: return "Moving";
    case Constant::TaxiState::ChangeLine: return "ChangeLine";
    case Constant::TaxiState::CrossRoadTurn: return "CrossRoadTurn";
    case Constant::TaxiState::TurnBack: return "TurnBack";
    case Constant::TaxiState::Draft: return "Draft";
    case Constant::TaxiState::Wait: return "Wait";
  }
  return "?";
}

StageTrace::~StageTrace() { Stop(); }

bool StageTrace::Start(const std::string& file, GameObject* taxi, std::string& error) {
  Stop();
  drive_ = taxi ? taxi->GetComponent<PlayerDrive>() : nullptr;
  engine_ = drive_ ? drive_->Engine() : nullptr;
  if (!engine_ || !engine_->Body()) {
    error = "the taxi has no engine to trace";
    return false;
  }
  out_ = std::fopen(file.c_str(), "w");
  if (!out_) {
    error = "cannot write the trace " + file;
    return false;
  }
  taxi_ = taxi;
  failed_ = false;
  // After the physics engine has moved the bodies, so each line is where the step left the taxi.
  hook_ = World::Get().AddHook(World::Phase::FixedStep, [this] { Write(); }, PhysicsWorld::kHookOrder + 1);
  return true;
}

bool StageTrace::Stop() {
  if (hook_) World::Get().RemoveHook(hook_);
  hook_ = 0;
  if (!out_) return true;
  const bool ok = !failed_ && std::fflush(out_) == 0 && !std::ferror(out_);
  std::fclose(out_);
  out_ = nullptr;
  return ok;
}

void StageTrace::Write() {
  if (!out_ || !taxi_->alive()) return;
  const Rigidbody* body = engine_->Body();
  const Vector3 p = body->position();
  const float yaw = body->rotation().eulerAngles().y;
  const float speed = body->velocity().magnitude();
  // How far the body leans from upright (a taxi rolling over shows here, not in its yaw).
  const float tilt = Vector3::Angle(body->rotation() * Vector3::up(), Vector3::up());
  float ground = 0;
  if (SampleMeshHeight* mh = drive_->meshHeight) ground = mh->SampleHeight(p);
  const Road* road = drive_->roadInfo.theRoad.get();
  // %.9g keeps every float exact; NaN and infinities are written as null, which JSON allows and
  // a checker sees.
  auto num = [](float v, char* buf, size_t n) {
    if (std::isfinite(v)) {
      std::snprintf(buf, n, "%.9g", static_cast<double>(v));
    } else {
      std::snprintf(buf, n, "null");
    }
  };
  char x[32], y[32], z[32], w[32], s[32], g[32], l[32], c[32];
  num(p.x, x, sizeof x);
  num(p.y, y, sizeof y);
  num(p.z, z, sizeof z);
  num(yaw, w, sizeof w);
  num(speed, s, sizeof s);
  num(ground, g, sizeof g);
  num(tilt, l, sizeof l);
  // The mission clock as the HUD counts it, and whether the game stands paused or a tutorial
  // step is up: a checker can tell a clock that stalls from one that is meant to stand still.
  num(static_cast<float>(GlobalStaticData::curStateInfo.time), c, sizeof c);
  const int n = std::fprintf(
      out_,
      "{\"t\": %.2f, \"pos\": [%s, %s, %s], \"yaw\": %s, \"speed\": %s, \"state\": \"%s\", \"road\": %s, "
      "\"reverse\": %s, \"lane\": %d, \"ground\": %s, \"changing\": %s, \"bounce\": %s, \"tilt\": %s, "
      "\"clock\": %s, \"paused\": %s, \"guide\": %s}\n",
      static_cast<double>(Time::fixedTime()), x, y, z, w, s, StateName(drive_->taxiState),
      nlohmann::json(road ? road->roadName() : std::string()).dump().c_str(), engine_->isReverse ? "true" : "false", engine_->curve, g,
      engine_->changeLineInfo.next_kn >= 0 ? "true" : "false", engine_->IsHitBounce() ? "true" : "false", l, c,
      GlobalStaticData::isPause ? "true" : "false", GlobalStaticData::isShowGuide ? "true" : "false");
  if (n < 0) failed_ = true;
}

}  // namespace fr
