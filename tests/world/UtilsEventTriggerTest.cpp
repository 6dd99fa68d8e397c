/*
 * Registers callbacks on an object through Utils and then fires the resulting trigger by hand,
 * checking that repeated calls share one component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/EventTrigger.h"
#include "world/Utils.h"

using namespace fr;
using Type = EventTrigger::EventTriggerType;

TEST(UtilsEventTrigger, ListenersAreAppendedToTheObjectsTriggerWhichIsMadeWhenMissing) {
  World::Reset();
  GameObject* go = GameObject::Create("Button");
  std::vector<std::string> calls;
  Utils::AddEventTrigger(go->transform(), Type::PointerDown, [&](PointerEventData&) { calls.push_back("down"); });
  Utils::AddEventTrigger(go->transform(), Type::PointerClick, [&](PointerEventData&) { calls.push_back("click"); });
  Utils::AddEventTrigger(go->transform(), Type::PointerClick, [&](PointerEventData&) { calls.push_back("click2"); });
  // The null transform must be skipped quietly; had this callback been stored on the button,
  // "never" would appear in the final list.
  Utils::AddEventTrigger(nullptr, Type::PointerClick, [&](PointerEventData&) { calls.push_back("never"); });

  auto triggers = go->GetComponents<EventTrigger>();
  ASSERT_EQ(triggers.size(), 1u);  // one trigger, three entries in the order they were added
  ASSERT_EQ(triggers[0]->triggers.size(), 3u);
  EXPECT_EQ(triggers[0]->triggers[2].eventID, Type::PointerClick);
  PointerEventData e;
  // Click is fired before down, so the expected list shows that an event runs just the entries
  // with its own ID, in the order they were added.
  triggers[0]->OnPointerClick(e);
  triggers[0]->OnPointerDown(e);
  EXPECT_EQ(calls, (std::vector<std::string>{"click", "click2", "down"}));
  World::Reset();
}
