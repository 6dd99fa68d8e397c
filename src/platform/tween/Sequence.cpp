/*
 * Builds a timeline through chained calls, each of which picks a start time and hands the work to
 * the SequenceNode behind the handle. The calls return a copy of the handle, and on an empty
 * handle they change nothing.
 */
#include "platform/tween/Sequence.h"

#include "platform/tween/SequenceNode.h"
#include "platform/tween/TweenRunner.h"

namespace fr {

namespace {
// The cast is unchecked, so the node has to be a SequenceNode, as the one made by Create is.
SequenceNode* Seq(const std::shared_ptr<TweenNode>& n) { return static_cast<SequenceNode*>(n.get()); }
}  // namespace

Sequence Sequence::Create() {
  auto node = TweenRunner::MakeNode<SequenceNode>();
  TweenRunner::Add(node);
  return Sequence(std::move(node));
}

Sequence Sequence::Append(const TweenHandle& tween) const {
  if (node_) Seq(node_)->Add(node_->duration, tween.node());
  return *this;
}

Sequence Sequence::Join(const TweenHandle& tween) const {
  // After a 0.5 s tween is appended at 1.0, this places the next one at 1.0 too, where Append
  // would use 1.5.
  if (node_) Seq(node_)->Add(Seq(node_)->lastPlaced(), tween.node());
  return *this;
}

Sequence Sequence::Insert(float seconds, const TweenHandle& tween) const {
  if (node_) Seq(node_)->Add(seconds, tween.node());
  return *this;
}

Sequence Sequence::Prepend(const TweenHandle& tween) const {
  if (node_) Seq(node_)->Prepend(tween.node());
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  if (node_) Seq(node_)->AddInterval(seconds);
  return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
  if (node_ && seconds > 0.0f) Seq(node_)->Shift(seconds);
  return *this;
}

Sequence Sequence::AppendCallback(TweenCallback cb) const {
  if (node_) Seq(node_)->AddCallback(node_->duration, std::move(cb));
  return *this;
}

Sequence Sequence::InsertCallback(float seconds, TweenCallback cb) const {
  if (node_) Seq(node_)->AddCallback(seconds, std::move(cb));
  return *this;
}

}  // namespace fr
