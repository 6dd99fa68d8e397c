/*
 * Plays a short scripted scene that prints what the engine does as it happens. BuildDemoScene
 * loads the scene and tells the caller how many frames to step. From then on the behaviours
 * registered here act by themselves: one kind reports its lifecycle calls, the other schedules the
 * delayed calls, the routine and the tween from its Start.
 */
#include "app/DemoScene.h"

#include <cstdio>
#include <string>

#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"

namespace fr {

namespace {
void Say(const std::string& what) {
  std::printf("[frame %4lld  game %5.2fs  real %5.2fs]  %s\n", static_cast<long long>(Time::frameCount()), Time::time(),
              Time::unscaledTime(), what.c_str());
  // Flushed line by line, so the output keeps up with the run even when it goes to a pipe.
  std::fflush(stdout);
}

class DemoLifecycle : public Behaviour {
 public:
  std::string label = "?";
  // Keeps Update to one line per object instead of one per frame.
  bool reportedUpdate = false;
  static void Reflect(Reflector<DemoLifecycle>& r) { r.Field("label", &DemoLifecycle::label); }
  void Awake() override { Say(label + ": Awake"); }
  void OnEnable() override { Say(label + ": OnEnable"); }
  void Start() override { Say(label + ": Start"); }
  void Update() override {
    if (!reportedUpdate) Say(label + ": first Update");
    reportedUpdate = true;
  }
  void OnDestroy() override { Say(label + ": OnDestroy"); }
};
FR_REGISTER(DemoLifecycle, Behaviour);

// Each number is followed by a half-second wait, so from 3 there are three waits before "go!".
// With 0 or less it goes there at once.
Routine Countdown(int from) {
  for (int i = from; i > 0; --i) {
    Say("routine: " + std::to_string(i) + "...");
    co_await WaitForSeconds{0.5f};
  }
  Say("routine: go!");
}

class DemoDirector : public Behaviour {
 public:
  static void Reflect(Reflector<DemoDirector>& r) {
    // These strings are the names Start passes to Invoke, so a renamed method has to change in
    // both places.
    r.Method("SlowDown", &DemoDirector::SlowDown).Method("Announce", &DemoDirector::Announce).Method("Cleanup", &DemoDirector::Cleanup);
  }
  void Start() override {
    Say("director: Announce is due at 2.0 s of game time; time slows to x0.5 at 1.0 s");
    Invoke("Announce", 2.0f);
    Invoke("SlowDown", 1.0f);
    // Due at 2.5 s of game time: 1.0 s at full speed and 1.5 s at half, which makes 4.0 s real.
    Invoke("Cleanup", 2.5f);
    World::Get().StartRoutine(this, Countdown(3));
    // The taxi eases 20 units forward over 2 s of game time (the slow-down stretches it).
    if (GameObject* taxi = GameObject::Find("Taxi")) {
      Tween::Move(taxi->transform(), taxi->transform()->position() + Vector3(0, 0, 20), 2.0f)
          .SetEase(Ease::InOutQuad)
          .OnComplete([taxi] {
            // The cast cuts off decimals, so half is added first: 19.9999 prints as 20, not 19.
            // The callback holds a plain pointer, so the taxi must outlive the tween.
            const Vector3 p = taxi->transform()->position();
            Say("tween: the taxi arrived at z = " + std::to_string(static_cast<int>(p.z + 0.5f)));
          });
      Say("tween: the taxi sets off toward z = 20");
    }
    const int roll = Random::Range(1, 7);
    Say("director: the seeded die shows " + std::to_string(roll));
    // Settings store round trip: survives this run, read back by the next one.
    const int runs = Prefs::GetInt("demo.runs", 0) + 1;
    Prefs::SetInt("demo.runs", runs);
    Prefs::SetString("demo.lastRoll", std::to_string(roll));
    Prefs::Flush();
    Say("director: settings store says this is run " + std::to_string(Prefs::GetInt("demo.runs")) + ", last roll " +
        Prefs::GetString("demo.lastRoll") + " (" + Prefs::FilePath() + ")");
  }
  void SlowDown() {
    Time::SetTimeScale(0.5f);
    // The physics step shrinks with the time scale. A 0.02 s frame now advances the game by 0.01
    // s, which is still one physics step per frame; at 0.02 it would be one every second frame.
    Time::SetFixedDeltaTime(0.02f * 0.5f);
    Say("director: time scale 0.5 (physics step 0.01)");
  }
  // The camera rides behind the taxi.
  void LateUpdate() override {
    GameObject* taxi = GameObject::Find("Taxi");
    GameObject* cam = GameObject::Find("PlayerCamera");
    if (!taxi || !cam) return;
    const Vector3 p = taxi->transform()->position();
    // The offsets follow the world's axes, not the taxi's heading. With the taxi at z = 20 the
    // camera is at z = 7 and looks at z = 26.
    cam->transform()->SetPosition(p + Vector3(0, 5.5f, -13.0f));
    cam->transform()->LookAt(p + Vector3(0, 1.0f, 6.0f));
  }
  void Announce() { Say("director: Announce fired (game time 2.0 = 1.0 s at x1 + 1.0 s at x0.5, so 3.0 s real)"); }
  void Cleanup() {
    if (GameObject* c = GameObject::Find("Coin")) {
      Say("director: destroying Coin (it goes at the end of this frame)");
      Destroy(c);
    }
  }
};
FR_REGISTER(DemoDirector, Behaviour);
}  // namespace

int BuildDemoScene() {
  if (!SceneManager::LoadSceneNow("Demo")) return 0;
  // Cleanup comes at about frame 200 (4.0 s real), which leaves some 20 frames to show the coin
  // go.
  return 220;  // 4.4 s at 50 frames per second
}

}  // namespace fr
