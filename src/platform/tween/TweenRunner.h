#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "platform/BlockRecycler.h"

namespace fr {

class TweenNode;

// Plays every live tween once per frame, after the behaviours' Update and the routines (the
// world loop's AfterUpdate hook, registered with the first tween). Tweens run on the scaled
// clock unless they were set to ignore the time scale. A tween whose target has been
// destroyed is dropped without running any of its callbacks. World::Reset drops all tweens.
class TweenRunner {
 public:
  // Takes a new top-level tween. It first moves in the runner's next pass: the same frame when
  // made before the tweens run (in Update, say), the next frame when made in a tween callback
  // or later in the frame.
  static void Add(std::shared_ptr<TweenNode> node);
  // Hooks the runner into the world loop (once; Add does it).
  static void EnsureHooked();
  // One frame: what the world loop calls.
  static void Update();

  // Kill the top-level tweens of a target (the transform, image or object they were made
  // on or given with SetTarget) or with an id; with `complete`, each jumps to its end first.
  // Tweens nested in a sequence are the sequence's; they are not matched. Return how many.
  static int KillTweensOf(const void* target, bool complete);
  static int KillById(const std::string& id, bool complete);
  static int KillAll(bool complete);
  // Live (not killed) top-level tweens of a target, and in all.
  static int CountTweensOf(const void* target);
  static int ActiveCount();
  // Drops every tween without callbacks (world reset).
  static void Clear();

  // A new tween node, its memory (and its shared count's) recycled: a hit's punches in the
  // middle of a stage take no new memory once the first few tweens have come and gone.
  template <class Node, class... Args>
  static std::shared_ptr<Node> MakeNode(Args&&... args) {
    return std::allocate_shared<Node>(RecyclingAllocator<Node>(NodeBlocks()), std::forward<Args>(args)...);
  }
  // The recycler behind MakeNode, for the nodes' own lists too.
  static BlockRecycler& NodeBlocks();
};

}  // namespace fr
