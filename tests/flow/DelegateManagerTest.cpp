/*
 * Checks how DelegateManager broadcasts an event type and a string to its subscribers: in order,
 * while the list changes under it, and after a subscriber's object is gone. The list is static and
 * shared by all tests, so the fixture clears it before and after each one. Subscribers append to
 * calls_, and the tests compare that record with the expected sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/DelegateManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace fr {
namespace {

using DT = Constant::DelegateType;

class DelegateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    DelegateManager::Clear();
  }
  void TearDown() override {
    // The subscribers capture the fixture and locals of the test by reference, so they must be
    // gone before those are.
    DelegateManager::Clear();
    World::Reset();
  }
  std::vector<std::string> calls_;
};

TEST_F(DelegateManagerTest, WithNoSubscriberNothingHappens) {
  EXPECT_EQ(DelegateManager::subscriberCount(), 0);
  DelegateManager::OnDelegateEvent(DT::RefreshTopPanel, "");
  EXPECT_EQ(DelegateManager::subscriberCount(), 0);
}

TEST_F(DelegateManagerTest, SubscribersGetBothValuesInSubscriptionOrder) {
  DelegateManager::Subscribe([&](DT t, const std::string& p) { calls_.push_back("a" + std::to_string(int(t)) + p); });
  DelegateManager::Subscribe([&](DT t, const std::string& p) { calls_.push_back("b" + std::to_string(int(t)) + p); });
  DelegateManager::OnDelegateEvent(DT::RefreshTopPanelBtn, "2");
  DelegateManager::OnDelegateEvent(DT::RefreshTopPanel, "");
  // Each entry is the subscriber's letter, the type as a number and the string: "a12" is a, type
  // 1, "2", while "a0" is type 0 with an empty string. Both subscribers get the first event before
  // the second goes out.
  EXPECT_EQ(calls_, (std::vector<std::string>{"a12", "b12", "a0", "b0"}));
}

// Changes to the list during a broadcast: one unsubscribed by an earlier subscriber is not
// called any more; one subscribed during it waits for the next broadcast.
TEST_F(DelegateManagerTest, UnsubscribingOrSubscribingDuringABroadcastIsSafe) {
  // Declared ahead of the subscriber that captures them by reference; second gets its real id
  // after that subscriber is made but before the broadcast.
  int second = 0;
  int late = 0;
  const int first = DelegateManager::Subscribe([&](DT, const std::string&) {
    calls_.push_back("first");
    DelegateManager::Unsubscribe(second);
    // The id doubles as a "done" flag, which relies on Subscribe giving a non-zero id. Without the
    // test, each broadcast would add one more subscriber.
    if (!late) late = DelegateManager::Subscribe([&](DT, const std::string&) { calls_.push_back("late"); });
  });
  second = DelegateManager::Subscribe([&](DT, const std::string&) { calls_.push_back("second"); });
  DelegateManager::OnDelegateEvent(DT::RefreshTopPanel, "");
  EXPECT_EQ(calls_, (std::vector<std::string>{"first"}));
  calls_.clear();
  DelegateManager::OnDelegateEvent(DT::RefreshTopPanel, "");
  EXPECT_EQ(calls_, (std::vector<std::string>{"first", "late"}));
  DelegateManager::Unsubscribe(first);
  DelegateManager::Unsubscribe(late);
  EXPECT_EQ(DelegateManager::subscriberCount(), 0);
}

TEST_F(DelegateManagerTest, ASubscriberWhoseObjectWasDestroyedIsNeverCalled) {
  GameObject* bar = GameObject::Create("TopBar");
  // The second argument ties the subscription to bar; the next one has no owner and must survive.
  DelegateManager::Subscribe([&](DT, const std::string&) { calls_.push_back("bar"); }, bar);
  DelegateManager::Subscribe([&](DT, const std::string&) { calls_.push_back("other"); });
  Destroy(bar);
  World::Get().Step(0.02f);  // destroyed at the end of the frame
  DelegateManager::OnDelegateEvent(DT::RefreshTopPanel, "");
  EXPECT_EQ(calls_, (std::vector<std::string>{"other"}));
  EXPECT_EQ(DelegateManager::subscriberCount(), 1);
}

}  // namespace
}  // namespace fr
