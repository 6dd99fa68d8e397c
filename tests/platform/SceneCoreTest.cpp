/*
 * Exercises the scene core: objects and components, the frame step, delayed calls, coroutines,
 * scene and prefab files, and transforms. The component classes defined here are registered, so
 * JSON files can create them by name. Probe adds each of its callbacks to one shared event list,
 * and the tests read the order of events from it. Tests drive time themselves by calling
 * World::Step with a frame length, so most expected values follow from counting frames. The
 * fixture clears the world and the list and points the resource roots at a folder of its own for
 * each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"

using namespace fr;

namespace {
// Shared by all probes, so one list shows the order between components as well as within one.
// Positions in it stand for time.
std::vector<std::string> g_events;

class Probe : public Behaviour {
 public:
  std::string label = "p";
  int hp = 0;
  float speed = 1.5f;
  Vector3 offset;
  Probe* buddy = nullptr;
  GameObject* target = nullptr;
  std::vector<int> list;
  int pings = 0;
  bool spawnInUpdate = false;

  // The names given here are the ones that scene files, Invoke and SendMessage use. pings and
  // spawnInUpdate are left out, so only code can set them.
  static void Reflect(Reflector<Probe>& r) {
    r.Field("label", &Probe::label)
        .Field("hp", &Probe::hp)
        .Field("speed", &Probe::speed)
        .Field("offset", &Probe::offset)
        .Field("buddy", &Probe::buddy)
        .Field("target", &Probe::target)
        .Field("list", &Probe::list)
        .Method("Ping", &Probe::Ping)
        .Method("Hurt", &Probe::Hurt)
        .Method("Move", &Probe::Move);
  }
  void Ping() {
    ++pings;
    g_events.push_back(label + ".Ping@" + std::to_string(Time::time()));
  }
  void Hurt(int n) { hp -= n; }
  void Move(float x, bool twice) { offset.x += twice ? 2 * x : x; }

  void Awake() override { g_events.push_back(label + ".Awake"); }
  void OnEnable() override { g_events.push_back(label + ".OnEnable"); }
  void Start() override { g_events.push_back(label + ".Start"); }
  void Update() override {
    g_events.push_back(label + ".Update");
    if (spawnInUpdate) {
      // Cleared before the object is made, so the spawn happens once and not in each later frame.
      // The new probe's Awake is logged as "p", because its label is set only after AddComponent
      // returns.
      spawnInUpdate = false;
      auto* child = GameObject::Create("late")->AddComponent<Probe>();
      child->label = "late";
    }
  }
  void OnDisable() override { g_events.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_events.push_back(label + ".OnDestroy"); }
};
// Registration ties the class name to its base, which is how a "type" entry in a scene file finds
// it.
FR_REGISTER(Probe, Behaviour);

class Stepper : public Behaviour {
 public:
  int fixed = 0;
  void FixedUpdate() override { ++fixed; }
};
FR_REGISTER(Stepper, Behaviour);

// Scene keys for settings a class no longer has: accepted and dropped, in subclasses too.
class Retired : public Behaviour {
 public:
  int kept = 0;
  static void Reflect(Reflector<Retired>& r) { r.Field("kept", &Retired::kept).Ignore({"oldKnob", "oldRef"}); }
};
FR_REGISTER(Retired, Behaviour);
// Declares no fields of its own, so "kept" and the ignored keys have to reach it through the base
// class named in its registration.
class RetiredChild : public Retired {};
FR_REGISTER(RetiredChild, Retired);

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    g_events.clear();
    // The process id and the test name keep runs at the same time out of each other's files.
    dir_ = std::filesystem::temp_directory_path() / ("fr_scene_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "Scenes");
    std::filesystem::create_directories(dir_ / "Prefabs");
    Resources::SetRoots({dir_.string()});
  }
  void TearDown() override {
    World::Reset();
    Resources::SetRoots({});
    std::filesystem::remove_all(dir_);
  }
  // The temporary stream closes at the end of its statement, so the text is complete on disk
  // before anything can load it.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(dir_ / rel) << text;
    Resources::UnloadUnused();
  }
  // Gives the first place of an event, or -1 if it never happened. A missing event therefore sorts
  // before all others, so an order check says little unless the event is known to be there.
  static int Index(const std::string& e) {
    auto it = std::find(g_events.begin(), g_events.end(), e);
    return it == g_events.end() ? -1 : static_cast<int>(it - g_events.begin());
  }
  std::filesystem::path dir_;
};
}  // namespace

TEST_F(CoreTest, LifecycleOrderAndStartBeforeFirstUpdateEvenWhenMadeDuringAFrame) {
  auto* a = GameObject::Create("a")->AddComponent<Probe>();
  a->label = "a";  // set after Awake ran: Awake is immediate for code-made components
  a->spawnInUpdate = true;
  // Two frames are needed: the first makes the second object during Update, and the next one
  // starts and updates it.
  World::Get().Step(0.02f);
  World::Get().Step(0.02f);
  // Probe's Awake/OnEnable ran with the default label, then Start and Update as "a".
  EXPECT_EQ(g_events[0], "p.Awake");
  EXPECT_EQ(g_events[1], "p.OnEnable");
  EXPECT_EQ(g_events[2], "a.Start");
  EXPECT_EQ(g_events[3], "a.Update");
  // The object made inside the first Update starts before its first Update, in the next frame.
  EXPECT_GT(Index("late.Start"), Index("a.Update"));
  EXPECT_LT(Index("late.Start"), Index("late.Update"));
  // Exactly one Start, so the object made in the middle of a frame was not queued twice.
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "late.Start"), 1);
}

TEST_F(CoreTest, DestroyHappensAtTheEndOfTheFrameAndChildrenGoToo) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  auto* p = child->AddComponent<Probe>();
  p->label = "c";
  // The Ref turns false once its object is gone. The plain pointer p would be left dangling, so it
  // must not be used after the second Step.
  Ref<Probe> ref(p);
  World::Get().Step(0.02f);
  // Only the parent is named. The child and its Probe have to go with it, which the child's events
  // show below.
  Destroy(parent);
  EXPECT_TRUE(ref);                 // still there until the frame ends
  EXPECT_EQ(GameObject::Find("parent/child"), child);
  World::Get().Step(0.02f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  EXPECT_GE(Index("c.OnDestroy"), 0);
  EXPECT_LT(Index("c.OnDisable"), Index("c.OnDestroy"));
  // Timed destroy in scaled time.
  GameObject* t = GameObject::Create("timed");
  Ref<GameObject> tr(t);
  Destroy(t, 0.1f);
  // Four frames make 0.08 s, short of the 0.1 s delay, and two more make 0.12 s. The exact moment
  // after five frames is avoided, since rounding could put it on either side.
  for (int i = 0; i < 4; ++i) World::Get().Step(0.02f);
  EXPECT_TRUE(tr);
  for (int i = 0; i < 2; ++i) World::Get().Step(0.02f);
  EXPECT_FALSE(tr);
}

TEST_F(CoreTest, ActivationDrivesEnableDisableAndDeferredAwake) {
  GameObject* root = GameObject::Create("root");
  root->SetActive(false);
  GameObject* kid = GameObject::Create("kid", root->transform());
  auto* p = kid->AddComponent<Probe>();
  EXPECT_TRUE(g_events.empty());  // inactive parent: no Awake yet
  // Find passes over objects that are inactive, even when only a parent was switched off.
  EXPECT_EQ(GameObject::Find("kid"), nullptr);
  root->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  // Disabled before the first frame, so Start is still owed. It comes in the first frame after the
  // component is enabled again, not at the time of SetEnabled.
  p->SetEnabled(false);
  EXPECT_EQ(g_events.back(), "p.OnDisable");
  World::Get().Step(0.02f);
  EXPECT_EQ(Index("p.Start"), -1);  // disabled: no Start, no Update
  p->SetEnabled(true);
  World::Get().Step(0.02f);
  EXPECT_GE(Index("p.Start"), 0);
  EXPECT_GE(Index("p.Update"), 0);
}

TEST_F(CoreTest, FixedStepsFollowScaledTime) {
  auto* s = GameObject::Create("s")->AddComponent<Stepper>();
  struct Case { float scale; float fixedDt; int frames; float frameDt; int expected; };
  // Expected steps are frames * frame time * scale / step. A requested step above 0.02 s is split
  // into equal parts no longer than that: 0.08 becomes four of 0.02, and 0.03 two of 0.015. The
  // last row then gives 60 * 0.02 / 0.015 = 80.
  const Case cases[] = {
      {1.0f, 0.02f, 50, 0.02f, 50},     // one step per 50 Hz frame
      {1.0f, 0.02f, 60, 1 / 60.0f, 50}, // 60 Hz display, still 50 steps a second
      {0.2f, 0.02f, 50, 0.02f, 10},     // slow motion, step size unchanged: fewer steps
      {0.2f, 0.004f, 50, 0.02f, 50},    // slow motion with the step scaled too
      {0.0f, 0.02f, 20, 0.02f, 0},      // paused
      {4.0f, 0.08f, 50, 0.02f, 200},    // fast forward: four 0.02 s steps, not one of 0.08 s
      {20.0f, 0.4f, 10, 0.02f, 200},
      {1.0f, 0.03f, 60, 0.02f, 80},     // a longer step asked for is split in two of 0.015 s
  };
  for (const auto& c : cases) {
    Time::SetTimeScale(c.scale);
    Time::SetFixedDeltaTime(c.fixedDt);
    s->fixed = 0;
    for (int i = 0; i < c.frames; ++i) World::Get().Step(c.frameDt);
    // One step either way is allowed, because time short of a full step can remain at the end and
    // the sums are floats.
    EXPECT_NEAR(s->fixed, c.expected, 1) << "scale " << c.scale << " step " << c.fixedDt;
  }
}

TEST_F(CoreTest, DelayedCallsCountScaledTimeAcrossAScaleChange) {
  auto* p = GameObject::Create("p")->AddComponent<Probe>();
  p->Invoke("Ping", 1.0f);
  p->Invoke("Ping", 0.3f);
  // An unknown name is accepted here. The log capture starts only afterwards, so the warning it
  // finds must come when the call falls due.
  p->Invoke("NoSuchMethod", 0.1f);
  LogCapture log;
  // 0.5 s at full speed, then quarter speed: the 1 s call needs 2 more real seconds.
  for (int i = 0; i < 25; ++i) World::Get().Step(0.02f);
  EXPECT_EQ(p->pings, 1);
  EXPECT_TRUE(log.Contains("has no method named \"NoSuchMethod\""));
  Time::SetTimeScale(0.25f);
  // 95 * 0.02 * 0.25 is 0.475 s, which brings the total to 0.975 s, just short of the 1 s call.
  // The next ten frames add 0.05 s and pass it.
  for (int i = 0; i < 95; ++i) World::Get().Step(0.02f);  // 0.475 s of game time
  EXPECT_EQ(p->pings, 1);
  EXPECT_TRUE(p->IsInvoking("Ping"));
  for (int i = 0; i < 10; ++i) World::Get().Step(0.02f);
  EXPECT_EQ(p->pings, 2);
  EXPECT_FALSE(p->IsInvoking());
  // Repeating, and cancel.
  p->InvokeRepeating("Ping", 0.0f, 0.1f);
  Time::SetTimeScale(1.0f);
  for (int i = 0; i < 26; ++i) World::Get().Step(0.02f);
  // 26 frames make 0.52 s, which holds the calls at 0, 0.1, 0.2, 0.3, 0.4 and 0.5 s: six on top of
  // the earlier two.
  EXPECT_EQ(p->pings, 2 + 6);
  p->CancelInvoke("Ping");
  for (int i = 0; i < 20; ++i) World::Get().Step(0.02f);
  EXPECT_EQ(p->pings, 8);
}

TEST_F(CoreTest, SendMessageConvertsArgumentsAndRefusesMismatches) {
  GameObject* go = GameObject::Create("go");
  auto* p = go->AddComponent<Probe>();
  // The result counts the components that took the message. An unknown name gives 0 at the end of
  // this test.
  EXPECT_EQ(go->SendMessage("Hurt", {5}), 1);
  EXPECT_EQ(p->hp, -5);
  // The double 1.5 is converted to the float parameter, and twice = true makes the shift 2 * 1.5 =
  // 3.
  go->SendMessage("Move", {1.5, true});
  EXPECT_FLOAT_EQ(p->offset.x, 3.0f);
  LogCapture log;
  // A missing argument and one of the wrong type are both refused before the call. hp stays at -5,
  // and each refusal logs a line of its own.
  go->SendMessage("Hurt", {});
  go->SendMessage("Hurt", {"x"});
  EXPECT_EQ(p->hp, -5);
  EXPECT_EQ(log.Count("Hurt"), 2);
  EXPECT_EQ(go->SendMessage("Unknown"), 0);
}

namespace {
// Results go out through pointers because the routine lives on after the call that made it. What
// they point to must outlast the routine.
Routine Counter(int* ticks, float* doneAt) {
  ++*ticks;
  co_await NextFrame{};
  ++*ticks;
  co_await WaitForSeconds{0.5f};
  ++*ticks;
  *doneAt = Time::time();
}
Routine Outer(std::vector<std::string>* log) {
  log->push_back("outer-start");
  // The pointer is handed over as a parameter, so it is copied into the coroutine's own frame. A
  // capture would live in the temporary lambda object instead.
  co_await [](std::vector<std::string>* l) -> Routine {
    l->push_back("inner-start");
    co_await WaitForSeconds{0.1f};
    l->push_back("inner-end");
  }(log);
  log->push_back("outer-end");
}
}  // namespace

TEST_F(CoreTest, RoutinesResumeEachFrameAfterWaitsAndStopWithTheirObject) {
  auto* p = GameObject::Create("p")->AddComponent<Probe>();
  int ticks = 0;
  float doneAt = -1;
  World::Get().StartRoutine(p, Counter(&ticks, &doneAt));
  EXPECT_EQ(ticks, 1);  // runs to its first wait at once
  World::Get().Step(0.02f);
  EXPECT_EQ(ticks, 2);
  for (int i = 0; i < 30; ++i) World::Get().Step(0.02f);
  EXPECT_EQ(ticks, 3);
  // One frame of 0.02 s for NextFrame plus the wait of 0.5 s gives 0.52 s. The routine can resume
  // only on a frame, hence a tolerance of about one frame.
  EXPECT_NEAR(doneAt, 0.52f, 0.021f);
  EXPECT_EQ(World::Get().routineCount(), 0u);

  std::vector<std::string> log;
  World::Get().StartRoutine(p, Outer(&log));
  // Ten frames make 0.2 s, enough for the inner wait of 0.1 s. The outer routine may go on only
  // after the inner one has ended, which the order of the entries shows.
  for (int i = 0; i < 10; ++i) World::Get().Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));

  // Deactivating the object stops its routines.
  ticks = 0;
  World::Get().StartRoutine(p, Counter(&ticks, &doneAt));
  p->gameObject()->SetActive(false);
  World::Get().Step(0.02f);
  // Still 1: the routine ran to its first wait when it was started and was then dropped, not
  // paused.
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(World::Get().routineCount(), 0u);
}

TEST_F(CoreTest, SceneFileBuildsObjectsFieldsAndReferencesBeforeAwake) {
  // "Taxi" refers to "Other", which comes later in the file, so references can be resolved only
  // after all objects have been made.
  Write("Scenes/Town.json", R"({"objects": [
    {"name": "PlayerCamera", "children": [{"name": "PlayerArrow", "children": [{"name": "Arrow"}]}]},
    {"name": "Taxi", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Probe", "label": "taxi", "hp": 7, "offset": [1, 0, 0], "list": [1, 2],
                     "buddy": {"ref": "Other"}, "target": {"ref": "PlayerCamera/PlayerArrow/Arrow"}}]},
    {"name": "Other", "active": false, "components": [{"type": "Probe", "label": "other"}]}
  ]})");
  ASSERT_TRUE(SceneManager::LoadSceneNow("Town"));
  EXPECT_EQ(SceneManager::activeSceneName(), "Town");
  GameObject* taxi = GameObject::Find("Taxi");
  ASSERT_NE(taxi, nullptr);
  auto* p = taxi->GetComponent<Probe>();
  EXPECT_EQ(p->hp, 7);
  EXPECT_EQ(p->list, (std::vector<int>{1, 2}));
  EXPECT_EQ(p->target, GameObject::Find("PlayerCamera/PlayerArrow/Arrow"));
  ASSERT_NE(p->buddy, nullptr);  // references reach inactive objects of the same file
  EXPECT_EQ(p->buddy->label, "other");
  // The angle goes through a quaternion and back, so it is compared with a tolerance.
  EXPECT_NEAR(taxi->transform()->eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(GameObject::FindWithTag("Player"), taxi);
  // Awake saw the file's values (label set before Awake).
  EXPECT_EQ(g_events.front(), "taxi.Awake");
  EXPECT_EQ(Index("other.Awake"), -1);  // inactive: not awake yet
}

TEST_F(CoreTest, BadFilesAreRefusedWithTheFileNamedAndTheRestLoads) {
  Write("Scenes/Broken.json", "{ not json");
  // Object A mixes an unknown class, an unknown field and a value of the wrong type with one good
  // label; object B has a reference to nothing. None of these may stop the rest from loading.
  Write("Scenes/Partial.json", R"({"objects": [
    {"name": "A", "components": [{"type": "NoSuchBehaviour"}, {"type": "Probe", "nope": 1, "hp": "x", "label": "a"}]},
    {"name": "B", "components": [{"type": "Probe", "buddy": {"ref": "Missing/Thing"}}]}
  ]})");
  LogCapture log;
  EXPECT_FALSE(SceneManager::LoadSceneNow("Broken"));
  EXPECT_TRUE(log.Contains("Broken.json is not valid JSON"));
  EXPECT_FALSE(SceneManager::LoadSceneNow("../etc/passwd"));
  EXPECT_TRUE(log.Contains("\"..\" in path"));
  EXPECT_EQ(Resources::LoadPrefab("/abs/path"), nullptr);
  EXPECT_TRUE(log.Contains("absolute path"));
  // Symbolic links are followed to where the file really is: out of the roots is refused, a
  // link to another place inside them is fine.
  const std::filesystem::path outside = dir_.string() + "_outside";
  // This folder's path begins with the root's full path and only adds "_outside", so a comparison
  // of bare string prefixes would take it for a place inside the root.
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "Secret.json") << R"({"objects": []})";
  std::filesystem::create_symlink(outside / "Secret.json", dir_ / "Scenes/Linked.json");
  std::filesystem::create_directory_symlink(outside, dir_ / "Prefabs/Out");
  std::filesystem::create_symlink(dir_ / "Scenes/Broken.json", dir_ / "Scenes/Alias.json");
  EXPECT_FALSE(SceneManager::LoadSceneNow("Linked"));
  EXPECT_TRUE(log.Contains("Linked.json leads outside the resource roots")) << log.text();
  EXPECT_EQ(Resources::LoadJson("Prefabs/Out/Secret"), nullptr);
  EXPECT_TRUE(log.Contains("Out/Secret.json leads outside the resource roots")) << log.text();
  EXPECT_FALSE(SceneManager::LoadSceneNow("Alias"));
  // The complaint is about the JSON and not the place, which proves that the link was followed and
  // the file behind it was read.
  EXPECT_TRUE(log.Contains("Alias.json is not valid JSON")) << log.text();
  // It lies beside the test folder, not in it, so TearDown would leave it behind.
  std::filesystem::remove_all(outside);
  ASSERT_TRUE(SceneManager::LoadSceneNow("Partial"));
  EXPECT_TRUE(log.Contains("Partial.json: unknown component class \"NoSuchBehaviour\" on A"));
  EXPECT_TRUE(log.Contains("Partial.json: class Probe has no field \"nope\""));
  EXPECT_TRUE(log.Contains("bad value for Probe.hp"));
  EXPECT_TRUE(log.Contains("reference not found: Missing/Thing"));
  ASSERT_NE(GameObject::Find("A"), nullptr);
  // The label was applied although two other keys of the same component failed: a bad field costs
  // only itself.
  EXPECT_EQ(GameObject::Find("A")->GetComponent<Probe>()->label, "a");
  EXPECT_NE(GameObject::Find("B"), nullptr);
}

TEST_F(CoreTest, TemplatesMakeIndependentCopiesAndCopiesRemapInternalReferences) {
  Write("Prefabs/Car.json", R"({"name": "Car", "tag": "NpcSmallCar", "components": [
      {"type": "Probe", "label": "car", "hp": 3, "target": {"ref": "Car/Wheel"}}],
    "children": [{"name": "Wheel", "position": [0, 0, 1]}]})");
  auto prefab = Resources::LoadPrefab("Prefabs/Car");
  ASSERT_NE(prefab, nullptr);
  GameObject* a = Instantiate(*prefab, Vector3(10, 0, 0), Quaternion::identity());
  GameObject* b = Instantiate(*prefab);
  ASSERT_TRUE(a && b);
  auto* pa = a->GetComponent<Probe>();
  auto* pb = b->GetComponent<Probe>();
  pa->hp = 99;
  EXPECT_EQ(pb->hp, 3);
  // Both copies were given the reference "Car/Wheel", and each has to end up with its own wheel,
  // not with the first one found in the world.
  EXPECT_EQ(pa->target, a->transform()->Find("Wheel")->gameObject());
  EXPECT_EQ(pb->target, b->transform()->Find("Wheel")->gameObject());
  // The prefab's wheel sits at z = 1 from its parent, so moving the copy to x = 10 puts it at (10,
  // 0, 1).
  EXPECT_TRUE(Vector3::Approx(pa->target->transform()->position(), Vector3(10, 0, 1)));

  // A deep copy of a live object: inside references follow the copy, outside ones stay.
  GameObject* outside = GameObject::Create("Outside");
  pa->buddy = pb;
  pa->offset = {4, 5, 6};
  GameObject* c = Instantiate(a);
  auto* pc = c->GetComponent<Probe>();
  EXPECT_EQ(c->name(), "Car(Clone)");
  EXPECT_EQ(pc->hp, 99);
  EXPECT_TRUE(Vector3::Approx(pc->offset, {4, 5, 6}));
  EXPECT_EQ(pc->target, c->transform()->Find("Wheel")->gameObject());
  // b is not part of what was copied, so the reference to its probe stays as it was.
  EXPECT_EQ(pc->buddy, pb);
  // The same when the copy is made under a parent.
  LogCapture log;
  // Under a parent the copy's path starts with "Outside", so its inner references must not depend
  // on the copy being at the top of the scene.
  GameObject* d = Instantiate(a, outside->transform());
  EXPECT_EQ(d->GetComponent<Probe>()->target, d->transform()->Find("Wheel")->gameObject());
  EXPECT_FALSE(log.Contains("reference not found")) << log.text();
}

TEST_F(CoreTest, BackgroundLoadReportsProgressAndSwitchesScenes) {
  std::string objs;
  for (int i = 0; i < 100; ++i) {
    if (i) objs += ",";
    // The raw strings break off around the number, so that object 7 is named "o7" and its probe is
    // labelled the same. The comma goes before each object but the first, since JSON allows none
    // at the end.
    objs += R"({"name": "o)" + std::to_string(i) + R"(", "components": [{"type": "Probe", "label": "o)" +
            std::to_string(i) + R"("}]})";
  }
  Write("Scenes/Big.json", "{\"objects\": [" + objs + "]}");
  GameObject* kept = GameObject::Create("Kept");
  DontDestroyOnLoad(kept);
  GameObject::Create("OldStuff");
  SceneManager::SetAsyncBudget(10);
  auto op = SceneManager::LoadSceneAsync("Big");
  std::vector<float> seen;
  // The limit turns a load that never finishes into a failed check below, where an open loop would
  // hang.
  for (int i = 0; i < 5000 && !op->isDone(); ++i) {
    // The file is read on a worker; real frames take time, these do not, so give it some.
    if (op->progress() == 0.0f) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    World::Get().Step(0.02f);
    seen.push_back(op->progress());
    if (!op->isDone()) {
      EXPECT_EQ(GameObject::Find("o0"), nullptr);  // nothing runs before the switch
    }
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  // Progress may stand still but must never go back.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // At least five frames have to see a value in the middle; a load that did all its work in one
  // frame would jump past them.
  EXPECT_GE(std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0.1f && p < 0.9f; }), 5);
  EXPECT_NE(GameObject::Find("o99"), nullptr);
  EXPECT_EQ(GameObject::Find("OldStuff"), nullptr);
  EXPECT_EQ(GameObject::Find("Kept"), kept);
  EXPECT_EQ(SceneManager::activeSceneName(), "Big");
  // The switch alone does not call Start; the new objects get it in the next frame.
  World::Get().Step(0.02f);
  EXPECT_GE(Index("o50.Start"), 0);
  auto failed = SceneManager::LoadSceneAsync("Nope");
  // A scene that does not exist still gives an operation, already done and marked as failed, so
  // callers need not check for null.
  EXPECT_TRUE(failed->isDone());
  EXPECT_TRUE(failed->failed());
}

TEST_F(CoreTest, TransformHierarchyMathAndLookups) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B", a->transform());
  a->transform()->SetPosition({10, 0, 0});
  a->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  a->transform()->SetLocalScale({2, 2, 2});
  b->transform()->SetLocalPosition({0, 0, 1});
  // The local (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees about y to (2, 0, 0), and
  // moved by 10 to x = 12. The inverse below goes back the same way.
  EXPECT_TRUE(Vector3::Approx(b->transform()->position(), {12, 0, 0}));
  EXPECT_TRUE(Vector3::Approx(a->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1}));
  EXPECT_TRUE(Vector3::Approx(b->transform()->forward(), Vector3::right()));
  // Re-parenting keeps the world placement by default.
  b->transform()->SetParent(nullptr);
  EXPECT_TRUE(Vector3::Approx(b->transform()->position(), {12, 0, 0}));
  // Without a parent, B has to take the factor 2 into its own scale to keep its size in the world.
  EXPECT_TRUE(Vector3::Approx(b->transform()->localScale(), {2, 2, 2}));
  b->transform()->SetParent(a->transform());
  EXPECT_TRUE(Vector3::Approx(b->transform()->localPosition(), {0, 0, 1}));
  // B stands at (12, 0, 0), so the target lies straight along z. The result is a world direction,
  // although the parent is turned by 90 degrees.
  b->transform()->LookAt(Vector3(12, 0, 10));
  EXPECT_TRUE(Vector3::Approx(b->transform()->forward(), Vector3::forward()));
  GameObject* c = GameObject::Create("C", a->transform());
  c->transform()->SetSiblingIndex(0);
  EXPECT_EQ(a->transform()->GetChild(0), c->transform());
  EXPECT_EQ(a->transform()->Find("B"), b->transform());
  EXPECT_EQ(GameObject::Find("A/B"), b);
  EXPECT_EQ(b->transform()->GetPath(), "A/B");
  // B is a child of A, so this would make A its own ancestor, and any walk up the parents would
  // never end.
  a->transform()->SetParent(b->transform());  // would be a cycle: refused
  EXPECT_EQ(a->transform()->parent(), nullptr);
}

TEST_F(CoreTest, IgnoredKeysLoadSilentlyAndOtherUnknownKeysAreStillReported) {
  Write("Scenes/Old.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Retired", "kept": 3, "oldKnob": 5, "oldRef": {"ref": "Nowhere"}}]},
    {"name": "B", "components": [{"type": "RetiredChild", "kept": 4, "oldKnob": [1, 2], "typo": 1}]}
  ]})");
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Old"));
  EXPECT_EQ(GameObject::Find("A")->GetComponent<Retired>()->kept, 3);
  // The key is accepted with a list in RetiredChild and with a number in Retired: the value of an
  // ignored key is not checked.
  EXPECT_EQ(GameObject::Find("B")->GetComponent<RetiredChild>()->kept, 4);
  EXPECT_FALSE(log.Contains("oldKnob")) << log.text();
  EXPECT_FALSE(log.Contains("Nowhere")) << log.text();  // an ignored reference is not resolved
  // The message names the class from the file and not the base that declares the fields.
  EXPECT_TRUE(log.Contains("class RetiredChild has no field \"typo\"")) << log.text();
}
