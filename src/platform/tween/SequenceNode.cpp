/*
 * Keeps tweens and callbacks sorted by start time and plays them from one playhead. The building
 * calls place items and grow duration, and are refused once the sequence has started. Span
 * converts a step of the playhead into content time, which runs backwards in mirrored loops, and
 * Move carries the items across that stretch. contentPos_ remembers where the content stands, so
 * Span can tell a continued move from a jump.
 */
#include "platform/tween/SequenceNode.h"

#include <algorithm>

#include "platform/Log.h"

namespace fr {

SequenceNode::SequenceNode() { ease = Ease::Linear; }

bool SequenceNode::CanChange() const {
  if (started() || Dead()) {
    Log::Warning("a sequence cannot change once it has started");
    return false;
  }
  return true;
}

void SequenceNode::Place(Item item) {
  // upper_bound finds the slot after items with an equal time, so ties keep the order of placing:
  // adding 1 to 0, 1, 1, 2 inserts before the 2.
  auto it = std::upper_bound(items_.begin(), items_.end(), item.at,
                             [](double at, const Item& i) { return at < i.at; });
  lastAt_ = item.at;
  items_.insert(it, std::move(item));
}

bool SequenceNode::Accepts(const std::shared_ptr<TweenNode>& child) {
  if (!child || !CanChange()) return false;
  if (child.get() == this || child->nested() || child->started() || child->killed()) {
    Log::Warning("a tween that is nested, running or killed cannot go into a sequence");
    return false;
  }
  if (child->loops < 0) {
    Log::Warning("a tween inside a sequence cannot loop for ever; it plays once");
    child->loops = 1;
  }
  return true;
}

bool SequenceNode::Add(double at, const std::shared_ptr<TweenNode>& child) {
  if (!Accepts(child)) return false;
  at = std::max(0.0, at);
  child->SetParent(this);
  Extend(at + child->FullDuration());
  Place({at, child, {}});
  return true;
}

bool SequenceNode::Prepend(const std::shared_ptr<TweenNode>& child) {
  // Accepts comes before the length is taken because it may cut endless loops down to one. A child
  // of zero length shifts nothing, and Add then puts it after the items already at 0.
  if (!Accepts(child)) return false;
  Shift(child->FullDuration());
  return Add(0.0, child);
}

void SequenceNode::AddInterval(double seconds) {
  if (seconds <= 0.0 || !CanChange()) return;
  // Taken before duration grows: with a duration of 1, an interval of 1.5 leaves lastAt_ at 1 and
  // duration at 2.5.
  lastAt_ = duration;
  duration += seconds;
}

void SequenceNode::AddCallback(double at, TweenCallback cb) {
  if (!CanChange()) return;
  at = std::max(0.0, at);
  Extend(at);
  Place({at, nullptr, std::move(cb)});
}

void SequenceNode::Shift(double seconds) {
  if (seconds <= 0.0 || !CanChange()) return;
  for (auto& i : items_) i.at += seconds;
  // Moves along with the items, so a Join after a PrependInterval still lines up with the same
  // item.
  lastAt_ += seconds;
  duration += seconds;
}

void SequenceNode::Extend(double end) {
  if (end > duration) duration = end;
}

bool SequenceNode::TargetAlive() const {
  if (!TweenNode::TargetAlive()) return false;
  for (const auto& i : items_) {
    if (i.tween && !i.tween->TargetAlive()) return false;
  }
  return true;
}

void SequenceNode::Startup() {}

bool SequenceNode::Span(int64_t loop, double p0, double p1, bool fresh, bool fire) {
  // The qualified call checks this node's own target without walking through the items.
  if (!TweenNode::TargetAlive()) {
    KillSilently();
    return false;
  }
  const uint64_t serial = RootSerial();
  const bool mirrored = Mirrored(loop);
  // With a duration of 2, a mirrored step from 0.5 to 0.8 becomes a content move from 1.5 back to
  // 1.2.
  const double c0 = mirrored ? duration - p0 : p0;
  const double c1 = mirrored ? duration - p1 : p1;
  bool include = fresh || !contentValid_;
  if (contentValid_ && c0 != contentPos_) {
    // The content jumps (a restart loop): put it there silently, then play from there.
    if (!Move(contentPos_, c0, false, false, serial)) return false;
    // The silent move ran no callbacks, so one standing exactly at c0 still has to be let through.
    include = true;
  }
  contentValid_ = true;
  return Move(c0, c1, include, fire, serial);
}

bool SequenceNode::Move(double a, double b, bool includeA, bool fire, uint64_t serial) {
  // Items are not added once the sequence runs, so indices stay valid through callbacks.
  // A callback counts as passed within the timing tolerance, and only once: the next move
  // starts where this one ended and skips what this one already ran.
  constexpr double eps = kTimeEpsilon;
  const size_t n = items_.size();
  // An equal a and b takes this branch, so a step of no length can still run callbacks at that
  // point when includeA is set.
  if (b >= a) {
    for (size_t k = 0; k < n; ++k) {
      const Item& i = items_[k];
      if (i.tween) {
        // The local time is negative before the child's start and may lie past its end. A false
        // from Goto alone does not stop the others; this node must also be dead or the root serial
        // changed.
        if (!i.tween->Goto(b - i.at, fire) && (Dead() || RootSerial() != serial)) return false;
      } else if (fire && (i.at > a + eps || (includeA && i.at >= a - eps)) && i.at <= b + eps) {
        contentPos_ = i.at;
        if (!Fire(i.callback, serial)) return false;
      }
    }
  } else {
    // Testing before the decrement lets the unsigned index reach 0 without wrapping, and an empty
    // list skips the loop.
    for (size_t k = n; k-- > 0;) {
      const Item& i = items_[k];
      if (i.tween) {
        if (!i.tween->Goto(b - i.at, fire) && (Dead() || RootSerial() != serial)) return false;
      } else if (fire && (i.at < a - eps || (includeA && i.at <= a + eps)) && i.at >= b - eps) {
        contentPos_ = i.at;
        if (!Fire(i.callback, serial)) return false;
      }
    }
  }
  contentPos_ = b;
  return true;
}

}  // namespace fr
