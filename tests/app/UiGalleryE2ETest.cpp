// The UI gallery's page in the shipped sprite set, built headless the way the game runs.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/Input.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Screen.h"
#include "platform/scene/Resources.h"
#include "platform/scene/World.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/UIGallery.h"
#include "platform/ui/UISystem.h"

using namespace fr;

TEST(UiGallery, TheSkinPageFindsEverySpriteInTheShippedAtlasAndBatchesUnderTwentyCalls) {
  World::Reset();
  Screen::SetSize(540, 960);
  // The resource roots are process-wide, so the old list is kept here and put back at the end for
  // whatever test runs next.
  const auto roots = Resources::Roots();
  Resources::SetRoots({std::string(FR_SOURCE_DIR) + "/assets/Resources"});
  SpriteRegistry::Clear();
  ASSERT_TRUE(UIGallery::BuildPage("skin"));
  for (int i = 0; i < 3; ++i) World::Get().Step(0.02f);
  UISystem::Draw();
  Canvas2D::Clear();
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(SpriteRegistry::missing().empty()) << SpriteRegistry::missing().front();
  EXPECT_GT(UISystem::stats().graphics, 30);
  // At least 31 graphics in at most 20 calls can pass only if some graphics share a call.
  EXPECT_LE(UISystem::stats().drawCalls, 20);
  World::Reset();
  SpriteRegistry::Clear();
  Resources::SetRoots(roots);
}
