#include "platform/tween/TweenRunner.h"

#include <algorithm>
#include <vector>

#include "platform/Time.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenNode.h"

namespace fr {

namespace {
constexpr size_t kStockedNodes = 32;  // per size class: a few hits' worth of tweens live at once
struct RunnerState {
  std::vector<std::shared_ptr<TweenNode>> nodes;
  bool hooked = false;
  int passDepth = 0;
};

RunnerState& S() {
  static RunnerState* s = new RunnerState();  // outlives static destruction, like the world
  return *s;
}

void Compact() {
  auto& v = S().nodes;
  v.erase(std::remove_if(v.begin(), v.end(),
                         [](const std::shared_ptr<TweenNode>& n) { return n->killed() || n->nested(); }),
          v.end());
}

template <class Match>
int KillWhere(Match match, bool complete) {
  auto& s = S();
  ++s.passDepth;  // a kill callback may kill or add more: keep the list still meanwhile
  int count = 0;
  // Only the tweens there now: one that a completion callback starts must live on.
  const size_t n = s.nodes.size();
  for (size_t i = 0; i < n; ++i) {
    TweenNode* n = s.nodes[i].get();
    if (n->killed() || n->nested() || !match(*n)) continue;
    ++count;
    if (!n->TargetAlive()) {
      n->KillSilently();
    } else {
      n->Kill(complete);
    }
  }
  if (--s.passDepth == 0) Compact();
  return count;
}
}  // namespace

void TweenRunner::EnsureHooked() {
  auto& s = S();
  if (!s.hooked) {
    s.hooked = true;
    World::Get().AddHook(World::Phase::AfterUpdate, [] { TweenRunner::Update(); });
    World::Get().AddResetHook([] {
      TweenRunner::Clear();
      Tween::SetDefaultEase(Ease::OutQuad);
    });
  }
}

BlockRecycler& TweenRunner::NodeBlocks() {
  // Never destroyed (tweens may outlive static destruction, like the runner); stocked once, when
  // the first tween is made (a stage's opening tweens come before any hit).
  static BlockRecycler* blocks = [] {
    auto* b = new BlockRecycler();
    b->Reserve(kStockedNodes, 2048);
    return b;
  }();
  return *blocks;
}

void TweenRunner::Add(std::shared_ptr<TweenNode> node) {
  EnsureHooked();
  S().nodes.push_back(std::move(node));
}

void TweenRunner::Update() {
  auto& s = S();
  // The clock's exact frame steps, so that a tween's elapsed time is the game clock's (not a sum
  // of float steps, each 0.45 ns short of 0.02 s).
  const double dt = Time::deltaTimeAsDouble();
  const double udt = Time::unscaledDeltaTimeAsDouble();
  ++s.passDepth;
  // Tweens made during the pass (in callbacks) wait for the next frame.
  const size_t n = s.nodes.size();
  bool gone = false;
  for (size_t i = 0; i < n; ++i) {
    // The list may grow (and move) during callbacks, but nothing leaves it until the pass
    // ends, so the node stays alive.
    TweenNode* node = s.nodes[i].get();
    if (node->killed() || node->nested()) {
      gone = true;
      continue;
    }
    if (node->paused()) continue;
    if (!node->TargetAlive()) {
      node->KillSilently();
      gone = true;
      continue;
    }
    node->Advance(node->unscaled ? udt : dt);
    gone = gone || node->killed();
  }
  if (--s.passDepth == 0 && gone) Compact();
}

int TweenRunner::KillTweensOf(const void* target, bool complete) {
  if (!target) return 0;
  return KillWhere([target](const TweenNode& n) { return n.target() == target; }, complete);
}

int TweenRunner::KillById(const std::string& id, bool complete) {
  return KillWhere([id](const TweenNode& n) { return n.id == id; }, complete);
}

int TweenRunner::KillAll(bool complete) {
  return KillWhere([](const TweenNode&) { return true; }, complete);
}

int TweenRunner::CountTweensOf(const void* target) {
  int c = 0;
  for (const auto& n : S().nodes) {
    if (!n->killed() && !n->nested() && n->target() == target) ++c;
  }
  return c;
}

int TweenRunner::ActiveCount() {
  int c = 0;
  for (const auto& n : S().nodes) {
    if (!n->killed() && !n->nested()) ++c;
  }
  return c;
}

void TweenRunner::Clear() {
  auto& s = S();
  for (auto& n : s.nodes) n->KillSilently();
  if (s.passDepth == 0) s.nodes.clear();
}

}  // namespace fr
