// The traffic of the shipped maps, played headless on the fixed clock with the real tables and
// templates: every configured line gets its agents, they drive after the boost, and no agent
// ever sinks into the ground or takes a position that is not a number.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/ConfigLoader.h"
#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "support/TempDir.h"
#include "world/AI.h"
#include "world/AICar.h"
#include "world/SampleMeshHeight.h"
#include "world/TrafficManager.h"

using namespace fr;

namespace {
class TrafficE2E : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    sink_ = Log::AddSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Error) errors_.push_back(line);
    });
    World::Reset();
    Application::SetStreamingAssetsPath(std::string(FR_BINARY_DIR) + "/assets");
    oldRoots_ = Resources::Roots();
    Resources::SetRoots({std::string(FR_SOURCE_DIR) + "/assets/Resources", std::string(FR_BINARY_DIR) + "/assets/Resources"});
    Prefs::Open(data_.path());
    GlobalStaticData::ResetStatics();
    PlayerPersistentData::DestroyInstance();
    Random::InitState(11);
  }
  void TearDown() override {
    World::Reset();
    GlobalStaticData::ResetStatics();
    PlayerPersistentData::DestroyInstance();
    Prefs::Close();
    Resources::SetRoots(oldRoots_);
    Log::RemoveSink(sink_);
    Log::SetStderr(true);
  }
  test::TempDir data_;
  std::vector<std::string> oldRoots_, errors_;
  int sink_ = 0;
};
}  // namespace

TEST_P(TrafficE2E, AgentsDriveTheirLinesAndStayOnTheGround) {
  ConfigLoader loader;
  loader.StartReading(nullptr);
  for (int i = 0; i < 3000 && !loader.bLoaded; ++i) {
    World::Get().Step(0.02f);
    if (!loader.bLoaded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(loader.bLoaded);
  // A player past every lesson: the turn-back lesson would hold the taxi still in the traffic.
  PlayerPersistentData::Instance().SetGuideStep(static_cast<int32_t>(Constant::GuideStep::guide_crysh_1) + 1);
  PlayerPersistentData::Instance().SetGuideTurnBack(3);
  GlobalStaticData::SetCurStageConfig(GetParam());
  ASSERT_TRUE(GlobalStaticData::curStageConfig);
  World::Reset();
  Time::SetTimeScale(1.0f);
  errors_.clear();
  ASSERT_TRUE(SceneManager::LoadSceneNow(GlobalStaticData::curStageConfig->map.value_or("")));
  World::Get().Step(0.02f);
  EXPECT_TRUE(errors_.empty()) << errors_.front();

  TrafficManager* tm = GameObject::Find("Traffic")->GetComponent<TrafficManager>();
  SampleMeshHeight* ground = GameObject::Find("Terrain")->GetComponent<SampleMeshHeight>();
  ASSERT_TRUE(tm && ground);
  std::vector<AI*> agents = tm->gameObject()->GetComponentsInChildren<AI>();
  ASSERT_GT(agents.size(), 5u);
  std::vector<Ref<AICar>> cars;
  std::vector<Vector3> start;
  for (AI* a : agents) {
    if (auto* c = dynamic_cast<AICar*>(a)) {
      cars.emplace_back(c);
      start.push_back(c->transform()->position());
    }
  }
  ASSERT_FALSE(cars.empty());
  while (Time::time() < 25.0f) {
    World::Get().Step(0.02f);
    for (Transform* t : tm->transform()->children()) {
      if (!t->gameObject()->alive() || !t->gameObject()->GetComponent<AI>()) continue;
      const Vector3 p = t->position();
      ASSERT_TRUE(p.IsFinite()) << t->name() << " at " << Time::time();
      ASSERT_GT(p.y, ground->SampleHeight(p) - 0.2f) << t->name() << " at " << Time::time();
    }
  }
  int moved = 0;
  for (size_t i = 0; i < cars.size(); ++i) {
    if (AICar* c = cars[i].get(); c && Vector3::Distance(c->transform()->position(), start[i]) > 20.0f) ++moved;
  }
  EXPECT_GT(moved, static_cast<int>(cars.size()) / 2);
}

// A harbour stage, the hills (slopes under the lines) and the crush ring (the busiest map).
INSTANTIATE_TEST_SUITE_P(Maps, TrafficE2E, ::testing::Values("1", "7", "10001"));
