/*
 * Switches and steers the taxi's particle effects. Public calls look their target up afresh by
 * path through one helper, so no setup call is needed, and a failed lookup ends the call quietly.
 * Smoke is handled as a group of child pipes, while other effects use the particle system on the
 * found object itself.
 */
#include "driving/PlayerEffect.h"

#include "core/Constant.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

void PlayerEffect::Reflect(Reflector<PlayerEffect>& r) {
  r.Method("PlaySmoke", &PlayerEffect::PlaySmoke)
      .Method("SetSmokeAngle", &PlayerEffect::SetSmokeAngle)
      .Method("ControlLoopEffect", &PlayerEffect::ControlLoopEffect)
      .Method("ControlOnceEffect", &PlayerEffect::ControlOnceEffect)
      .Method("SetTimeScale", &PlayerEffect::SetTimeScale);
}

FR_REGISTER(PlayerEffect, Behaviour);

Transform* PlayerEffect::Effect(const std::string& name) {
  // A failed lookup overwrites the previous result too, so eff never keeps an older effect.
  eff = transform()->Find(name);
  return eff;
}

void PlayerEffect::PlaySmoke(bool isPlay) {
  Transform* smoke = Effect(Constant::eff_smoke);
  if (!smoke) return;
  for (Transform* pipe : smoke->children()) {
    ParticleSystem* ps = pipe->gameObject()->GetComponent<ParticleSystem>();
    if (!ps) continue;
    if (isPlay) {
      ps->Play();
      // Clears the force a previous SetSmokeAngle left; stopping does not clear it.
      ps->forceOverLifetime.x = 0;
    } else {
      ps->Stop();
    }
  }
}

void PlayerEffect::SetSmokeAngle(float angle) {
  Transform* smoke = Effect(Constant::eff_smoke);
  if (!smoke) return;
  for (Transform* pipe : smoke->children()) {
    // An angle of 30 gives a force of -10.
    if (ParticleSystem* ps = pipe->gameObject()->GetComponent<ParticleSystem>()) ps->forceOverLifetime.x = angle / -3.0f;
  }
}

void PlayerEffect::ControlLoopEffect(bool bStart, const std::string& name) {
  Transform* t = Effect(name);
  ParticleSystem* ps = t ? t->gameObject()->GetComponent<ParticleSystem>() : nullptr;
  if (!ps) return;
  if (bStart) {
    ps->Play();
  } else {
    ps->Stop();
  }
}

void PlayerEffect::ControlOnceEffect(const std::string& name, bool bSetPos, Vector3 pos, int /*times*/) {
  Transform* t = Effect(name);
  ParticleSystem* ps = t ? t->gameObject()->GetComponent<ParticleSystem>() : nullptr;
  if (!ps) return;
  // Moved only once a particle system is found, and before Play, so emission starts at pos.
  if (bSetPos) t->SetPosition(pos);
  ps->Play();
}

}  // namespace fr
