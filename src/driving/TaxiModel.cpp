/*
 * Turns the drawn taxi with short local-rotation tweens, each going to a fixed angle whatever the
 * current one, and while the arrival turn runs passes the model's yaw on to the smoke effect.
 */
#include "driving/TaxiModel.h"

#include "driving/PlayerDrive.h"
#include "driving/PlayerEffect.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

namespace fr {

void TaxiModel::Reflect(Reflector<TaxiModel>& r) {
  r.Field("carBody", &TaxiModel::carBody)
      .Method("ArriveDestination", &TaxiModel::ArriveDestination)
      .Method("OnModelRotation", &TaxiModel::OnModelRotation)
      .Method("ModelBoost", &TaxiModel::ModelBoost)
      .Method("Drift", &TaxiModel::Drift);
}

FR_REGISTER(TaxiModel, Behaviour);

void TaxiModel::ArriveDestination() {
  Ref<TaxiModel> self(this);
  // The update callback runs after this method has returned, so it holds a Ref and checks it on
  // each call instead of relying on a raw this.
  Tween::LocalRotate(transform(), Vector3(0, -90, 0), 0.8f).SetEase(Ease::OutBack).OnUpdate([self] {
    if (TaxiModel* m = self.get()) m->OnModelRotation();
  });
}

void TaxiModel::OnModelRotation() {
  if (!carBody || !carBody->pe) return;
  carBody->pe->SetSmokeAngle(-transform()->eulerAngles().y);
}

void TaxiModel::ModelBoost() { Tween::LocalRotate(transform(), Vector3(0, 0, 0), 0.01f); }

void TaxiModel::Drift() { Tween::LocalRotate(transform(), Vector3(0, 90, 0), 0.5f); }

}  // namespace fr
