#include <gtest/gtest.h>

#include <string>

#include "core/GlobalStaticData.h"
#include "platform/Log.h"
#include "platform/roads/Crossing.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/World.h"
#include "support/TestCity.h"
#include "world/RoadManager.h"

using namespace fr;
using fr::test::TestCity;

namespace {

// The shipped crossing arrow template has what the road manager looks for: a part named
// "Arrow" that bobs, and a second child that carries the arm number as its name.
TEST(ArrowCrossTemplate, ShippedTemplateServesTheRoadManager) {
  World::Reset();
  GlobalStaticData::ResetStatics();
  {
    LogCapture log;
    TestCity::Options o;
    o.beforeAwake = [](TestCity&) { Resources::SetRoots({std::string(FR_SOURCE_DIR) + "/assets/Resources"}); };
    TestCity city(o);
    EXPECT_FALSE(log.Contains("ArrowCross")) << log.text();
    city.manager()->RefreshCrossArrow(city.startMarker(1), city.endMarker(1), "E2");
    for (const char* name : {"C1", "C2", "C3"}) {
      SCOPED_TRACE(name);
      Transform* copy = city.crossing(name)->transform()->FindChild("ArrowCross(Clone)");
      ASSERT_NE(copy, nullptr);
      ASSERT_NE(copy->FindChild("Arrow"), nullptr);
      ASSERT_GE(copy->childCount(), 2);
      EXPECT_NE(copy->GetChild(1), copy->FindChild("Arrow"));
    }
    EXPECT_EQ(city.crossing("C2")->transform()->FindChild("ArrowCross(Clone)")->GetChild(1)->name(), "3");
  }
  World::Reset();
  GlobalStaticData::ResetStatics();
}

}  // namespace
