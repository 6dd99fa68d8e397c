// What the static scenery of each generated map costs to draw: the renderer's static batches
// (by material and map cell) and their triangles, printed for the record and held to a bound.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatcher.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"

namespace fr {
namespace {

// Loads the maps named in assets/maps.json one after another and counts what their static mesh
// renderers hand to a StaticBatcher. Each map gets an empty world, a fresh list of renderers and a
// fresh batcher, so the figures of one map do not run into the next. The resource roots and the
// log setting are process-wide and are put back at the end.
TEST(MapDrawCostE2ETest, EveryMapDrawsItsSceneryInABoundedNumberOfBatches) {
  Log::SetStderr(false);
  Resources::SetRoots({std::string(FR_SOURCE_DIR) + "/assets/Resources", std::string(FR_BINARY_DIR) + "/assets/Resources"});
  std::ifstream in(std::filesystem::path(FR_SOURCE_DIR) / "assets/maps.json");
  const nlohmann::json maps = nlohmann::json::parse(in);
  for (const auto& m : maps["maps"]) {
    const std::string name = m["name"];
    World::Reset();
    ASSERT_TRUE(SceneManager::LoadSceneNow(name)) << name;
    std::vector<MeshRenderer*> statics;
    long long triangles = 0;
    World::Get().ForEachObject([&](GameObject* go) {
      auto* r = go->GetComponent<MeshRenderer>();
      // A renderer without a mesh is left out before its triangle count is read.
      if (r && r->isStatic && r->mesh()) {
        statics.push_back(r);
        triangles += static_cast<long long>(r->mesh()->triangleCount());
      }
    });
    StaticBatcher batcher;
    batcher.Update(statics);
    std::printf("[ %s ] %zu static renderers in %zu batches, %lld triangles\n", name.c_str(), statics.size(),
                batcher.batches().size(), triangles);
    // The lower bound gives the upper ones meaning: a scene that loaded empty would pass both with
    // 0 batches and 0 triangles.
    EXPECT_GE(statics.size(), 10u) << name << ": the city is there";
    EXPECT_LE(batcher.batches().size(), 200u) << name;
    EXPECT_LE(triangles, 300000) << name;
  }
  World::Reset();
  Resources::SetRoots({});
  Log::SetStderr(true);
}

}  // namespace
}  // namespace fr
