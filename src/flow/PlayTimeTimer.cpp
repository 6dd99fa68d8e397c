/*
 * On a profile's first start, builds an object that outlives scene changes and runs an endless
 * tween, whose callback sends one analytics event per tick and kills the tween when the countdown
 * runs out.
 */
#include "flow/PlayTimeTimer.h"

#include <string>

#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Sequence.h"

namespace fr {

void PlayTimeTimer::Reflect(Reflector<PlayTimeTimer>& r) {
  r.Field("appsTimes", &PlayTimeTimer::appsTimes).Method("AnalyticsTimeUpdate", &PlayTimeTimer::AnalyticsTimeUpdate);
}
FR_REGISTER(PlayTimeTimer, Behaviour);

PlayTimeTimer* PlayTimeTimer::StartOnFirstStart() {
  if (!PlayerPersistentData::Instance().FirstTimePlaying()) return nullptr;
  GameObject* go = GameObject::Create("PlayTimeTimer");
  DontDestroyOnLoad(go);  // the ten minutes run across scene changes
  auto* timer = go->AddComponent<PlayTimeTimer>();
  timer->StartTimer();
  return timer;
}

void PlayTimeTimer::StartTimer() {
  // A second call while the tween runs, or one after the countdown has ended, does nothing, so
  // ticks are never doubled.
  if (sq.IsActive() || appsTimes <= 0) return;
  sq = Sequence::Create()
           .AppendInterval(kTickSeconds)
           .AppendCallback([this] { AnalyticsTimeUpdate(); })
           .SetLoops(-1)
           .SetTarget(this);
}

void PlayTimeTimer::AnalyticsTimeUpdate() {
  if (appsTimes <= 0) return;
  // Counts up while appsTimes counts down: 60 left gives 10 * (61 - 60) = 10, and 1 left gives
  // 600.
  const std::string n = std::to_string(10 * (kTicks + 1 - appsTimes));
  --appsTimes;
  GlobalStaticData::AnalyticsEvent("time_" + n, "time_" + n, n);
  if (appsTimes <= 0 && sq.IsActive()) sq.Kill();
}

}  // namespace fr
