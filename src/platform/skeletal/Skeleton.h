#pragma once
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/skeletal/SkeletonData.h"
#include "platform/ui/Affine2D.h"

namespace fr {

// One posed copy of a skeleton: each bone's local placement (set by animations) and its place
// in skeleton space, each slot's colour and attachment, and the order slots draw in. Skeleton
// space has y up and angles in degrees counter-clockwise.
class Skeleton {
 public:
  struct Bone {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    Affine2D world;  // bone space to skeleton space, after UpdateWorldTransform
  };
  struct Slot {
    Color color = Color::white();
    int attachment = -1;
  };

  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Slot>& slots() const { return slots_; }
  std::vector<Slot>& slots() { return slots_; }
  // Slot indices, back to front.
  const std::vector<int>& drawOrder() const { return drawOrder_; }

  void SetToSetupPose();
  // Moves the pose toward `anim` at `time` (seconds into it, already wrapped for a loop) by
  // `alpha` (1 takes it whole). With `unkeyedToSetup`, what the animation does not key moves
  // toward the setup pose too (the base track, so that a cross-fade also fades out what only the
  // old animation moved); otherwise only keyed parts change (a layer on a higher track).
  void Apply(const SkeletonAnimation& anim, float time, float alpha, bool unkeyedToSetup);
  // Composes parents into children: world = parent world * translate * rotate * scale.
  void UpdateWorldTransform();

  // The four corners of a slot's attachment in skeleton space (bottom-left, bottom-right,
  // top-right, top-left); false when the slot shows nothing. `spriteSize` is the sprite's pixel
  // size, used when the attachment gives no size of its own.
  bool AttachmentQuad(int slot, Vector2 spriteSize, Vector2 out[4]) const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
};

}  // namespace fr
