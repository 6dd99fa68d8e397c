#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "flow/Singleton.h"

namespace fr {
namespace {

std::atomic<int> gMade{0};
std::atomic<int> gInits{0};

// Counts constructions; its _onInit sees the finished object (the override, not the base's).
class Counted : public Singleton<Counted> {
 public:
  int value = 0;
  int valueSeenByInit = -1;

 protected:
  void _onInit() override {
    ++gInits;
    valueSeenByInit = value;
  }

 private:
  friend class Singleton<Counted>;
  Counted() : value(42) {
    ++gMade;
    // Widen the window in which a second thread could slip past the first check.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
};

TEST(Singleton, ManyFirstCallsAtOnceMakeOneInstanceAndInitItOnceFinished) {
  std::vector<std::thread> threads;
  std::vector<Counted*> seen(8, nullptr);
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &Counted::Get(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(gMade.load(), 1);
  EXPECT_EQ(gInits.load(), 1);
  for (Counted* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_EQ(seen[0]->valueSeenByInit, 42);
  EXPECT_EQ(&Counted::Get(), seen[0]);
  EXPECT_EQ(gMade.load(), 1);
}

std::atomic<int> gAttempts{0};

// The first construction fails.
class FailsOnce : public Singleton<FailsOnce> {
 private:
  friend class Singleton<FailsOnce>;
  FailsOnce() {
    if (gAttempts++ == 0) throw std::runtime_error("no resource yet");
  }
};

TEST(Singleton, AFailedConstructionReachesTheCallerReleasesTheLockAndIsRetried) {
  EXPECT_FALSE(FailsOnce::Exists());
  EXPECT_THROW(FailsOnce::Get(), std::runtime_error);
  EXPECT_FALSE(FailsOnce::Exists());
  // Had the lock been kept, this would never return.
  FailsOnce* made = nullptr;
  std::thread other([&made] { made = &FailsOnce::Get(); });
  other.join();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(FailsOnce::Exists());
  EXPECT_EQ(&FailsOnce::Get(), made);
  EXPECT_EQ(gAttempts.load(), 2);
}

}  // namespace
}  // namespace fr
