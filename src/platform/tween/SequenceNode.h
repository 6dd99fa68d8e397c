#pragma once
#include <memory>
#include <vector>

#include "platform/tween/TweenNode.h"
#include "platform/tween/TweenRunner.h"

namespace fr {

// The running state of a sequence: nested tweens and callbacks placed on one timeline.
// The playhead drives every nested tween to its own local time in start order (reverse order
// when playing backwards), so a later tween on the same property takes over from an earlier
// one, and a tween that starts after another captures the value the first one left.
//
// Callbacks placed on the timeline run whenever the playhead passes them while playing, in
// either direction (a yoyo loop runs them again on its way back); silent moves (rewinds,
// Goto) skip them. A nested tween's own OnStart/OnStepComplete/OnComplete run as it plays
// forward. Incremental loops play a sequence like restart loops.
class SequenceNode : public TweenNode {
 public:
  SequenceNode();

  // Places `child` at `at` seconds. False (and a log line) when it cannot be nested: already
  // nested, already running, or killed.
  bool Add(double at, const std::shared_ptr<TweenNode>& child);
  // Places `child` at 0 and everything else later by its length.
  bool Prepend(const std::shared_ptr<TweenNode>& child);
  void AddCallback(double at, TweenCallback cb);
  // `seconds` of nothing at the end; a Join right after it starts where the interval starts.
  void AddInterval(double seconds);
  // Moves everything placed so far `seconds` later (for prepends).
  void Shift(double seconds);
  // Grows the timeline to at least `end` seconds (intervals).
  void Extend(double end);
  // Where the last placed thing starts: Join puts the next tween there.
  double lastPlaced() const { return lastAt_; }
  bool CanChange() const;

  bool TargetAlive() const override;

 protected:
  void Startup() override;
  bool Span(int64_t loop, double p0, double p1, bool fresh, bool fire) override;

 private:
  struct Item {
    double at;
    std::shared_ptr<TweenNode> tween;  // or
    TweenCallback callback;
  };
  void Place(Item item);
  bool Accepts(const std::shared_ptr<TweenNode>& child);
  bool Move(double a, double b, bool includeA, bool fire, uint64_t serial);

  // By start time, then in the order placed; in recycled memory, as the nodes are.
  std::vector<Item, RecyclingAllocator<Item>> items_{RecyclingAllocator<Item>(TweenRunner::NodeBlocks())};
  double lastAt_ = 0.0;
  double contentPos_ = 0.0;  // where the nested tweens were last put
  bool contentValid_ = false;
};

}  // namespace fr
