/*
 * Turns keyed animation data into a pose that can be drawn. The local bone values start from the
 * setup pose, Apply calls move them toward animations one after another, and UpdateWorldTransform
 * composes them into matrices that AttachmentQuad reads. Resetting or applying leaves those
 * matrices as they were, so UpdateWorldTransform must run before the quads follow the new pose.
 * Bones and slots run parallel to the arrays in the shared data, so one index serves both.
 */
#include "platform/skeletal/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace fr {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Scales first, then turns, then moves: the first two pairs are the images of the x and y axes,
// the last is the offset. At 90 degrees with sx 2, the point (1, 0) lands at (0, 2) from the
// offset.
Affine2D Local(float x, float y, float rotation, float sx, float sy) {
  const float c = std::cos(rotation * kDegToRad), s = std::sin(rotation * kDegToRad);
  return {c * sx, s * sx, -s * sy, c * sy, x, y};
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Blends angles the short way round, so a fade from 350 to 10 degrees turns 20, not 340.
float LerpAngle(float a, float b, float t) {
  // fmod keeps the sign of b - a, so d lies between -360 and 360 and one correction is enough.
  // From 350 to 10, d is -340, then 20; half way gives 360, left unwrapped since only its sine and
  // cosine matter for the matrix.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return a + d * t;
}

// The index of the last time at or before `time` in a sorted list, -1 before the first.
int HeldIndex(const std::vector<float>& times, float time) {
  // upper_bound finds the first later time, so a key exactly at `time` counts as reached: times 0,
  // 1, 2 at time 1 give index 1. An empty list gives -1.
  const auto it = std::upper_bound(times.begin(), times.end(), time);
  return static_cast<int>(it - times.begin()) - 1;
}
}  // namespace

// The data must not be null. Both arrays get their sizes before the setup pose is written into
// them, and the matrices are composed last, so a new skeleton can be drawn at once.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  bones_.resize(data_->bones.size());
  slots_.resize(data_->slots.size());
  SetToSetupPose();
  UpdateWorldTransform();
}

void Skeleton::SetToSetupPose() {
  for (size_t i = 0; i < bones_.size(); ++i) {
    const SkeletonBoneData& d = data_->bones[i];
    bones_[i].x = d.x;
    bones_[i].y = d.y;
    bones_[i].rotation = d.rotation;
    bones_[i].scaleX = d.scaleX;
    bones_[i].scaleY = d.scaleY;
  }
  for (size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].color = data_->slots[i].color;
    slots_[i].attachment = data_->slots[i].attachment;
  }
  // Slots are stored in setup draw order, so that order is simply 0, 1, 2 and so on.
  drawOrder_.resize(slots_.size());
  std::iota(drawOrder_.begin(), drawOrder_.end(), 0);
}

void Skeleton::Apply(const SkeletonAnimation& anim, float time, float alpha, bool unkeyedToSetup) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  for (size_t i = 0; i < bones_.size(); ++i) {
    const SkeletonBoneData& setup = data_->bones[i];
    const auto it = anim.bones.find(static_cast<int>(i));
    const SkeletonBoneTimelines* tl = it == anim.bones.end() ? nullptr : &it->second;
    Bone& b = bones_[i];
    float v[4];
    if (tl && !tl->rotate.empty()) {
      // Keys hold the change from the setup pose.
      tl->rotate.Evaluate(time, 1, v);
      // With a setup angle of 30, a key of 20 and a bone now at 30, the target is 50 and an alpha
      // of 0.5 gives 40.
      b.rotation = LerpAngle(b.rotation, setup.rotation + v[0], alpha);
    } else if (unkeyedToSetup) {
      b.rotation = LerpAngle(b.rotation, setup.rotation, alpha);
    }
    if (tl && !tl->translate.empty()) {
      tl->translate.Evaluate(time, 2, v);
      b.x = Lerp(b.x, setup.x + v[0], alpha);
      b.y = Lerp(b.y, setup.y + v[1], alpha);
    } else if (unkeyedToSetup) {
      b.x = Lerp(b.x, setup.x, alpha);
      b.y = Lerp(b.y, setup.y, alpha);
    }
    if (tl && !tl->scale.empty()) {
      tl->scale.Evaluate(time, 2, v);
      // Scale keys multiply the setup scale where the other bone keys add to it: setup 2 with key
      // 1.5 aims at 3, and a key of 1 means no change.
      b.scaleX = Lerp(b.scaleX, setup.scaleX * v[0], alpha);
      b.scaleY = Lerp(b.scaleY, setup.scaleY * v[1], alpha);
    } else if (unkeyedToSetup) {
      b.scaleX = Lerp(b.scaleX, setup.scaleX, alpha);
      b.scaleY = Lerp(b.scaleY, setup.scaleY, alpha);
    }
  }
  // Which picture shows and the order cannot be blended: they switch at the half-way point.
  const bool takeDiscrete = alpha >= 0.5f;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const SkeletonSlotData& setup = data_->slots[i];
    const auto it = anim.slots.find(static_cast<int>(i));
    const SkeletonSlotTimelines* tl = it == anim.slots.end() ? nullptr : &it->second;
    Slot& s = slots_[i];
    Color target = setup.color;
    if (tl && !tl->color.empty()) {
      float v[4];
      tl->color.Evaluate(time, 4, v);
      // Colour keys hold the whole colour and replace the setup one, unlike the bone keys.
      target = Color(v[0], v[1], v[2], v[3]);
    }
    if ((tl && !tl->color.empty()) || unkeyedToSetup) {
      s.color = Color(Lerp(s.color.r, target.r, alpha), Lerp(s.color.g, target.g, alpha),
                      Lerp(s.color.b, target.b, alpha), Lerp(s.color.a, target.a, alpha));
    }
    if (takeDiscrete) {
      if (tl && !tl->attachment.empty()) {
        float v = 0;
        tl->attachment.Evaluate(time, 1, &v);
        // The index travels as a float in the timeline; rounding brings back the whole number, and
        // -1 still means no attachment.
        s.attachment = static_cast<int>(std::lround(v));
      } else if (unkeyedToSetup) {
        s.attachment = setup.attachment;
      }
    }
  }
  if (takeDiscrete) {
    const int k = HeldIndex(anim.drawOrderTimes, time);
    if (!anim.drawOrders.empty()) {
      // Before the first key the setup order holds.
      if (k >= 0) {
        // The index comes from the list of times, so drawOrders needs an entry for each time.
        drawOrder_ = anim.drawOrders[static_cast<size_t>(k)];
      } else {
        std::iota(drawOrder_.begin(), drawOrder_.end(), 0);
      }
    } else if (unkeyedToSetup) {
      std::iota(drawOrder_.begin(), drawOrder_.end(), 0);
    }
  }
}

void Skeleton::UpdateWorldTransform() {
  // Parents come before their children, so one pass in order composes the hierarchy.
  for (size_t i = 0; i < bones_.size(); ++i) {
    Bone& b = bones_[i];
    const Affine2D local = Local(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
    const int parent = data_->bones[i].parent;
    // The parent stands on the left, so it turns and scales the child's offset too: under an
    // unscaled root turned 90 degrees, a child at x 10 sits 10 above it.
    b.world = parent < 0 ? local : bones_[static_cast<size_t>(parent)].world * local;
  }
}

// When this returns false, `out` is left unwritten.
bool Skeleton::AttachmentQuad(int slot, Vector2 spriteSize, Vector2 out[4]) const {
  if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return false;
  const int a = slots_[static_cast<size_t>(slot)].attachment;
  if (a < 0) return false;
  const SkeletonAttachmentData& att = data_->attachments[static_cast<size_t>(a)];
  Vector2 size = att.hasRegion ? Vector2(att.region[2], att.region[3]) : spriteSize;
  // Width and height override separately: a 64 by 32 region with width 100 and height 0 is drawn
  // 100 by 32.
  if (att.width > 0) size.x = att.width;
  if (att.height > 0) size.y = att.height;
  const Affine2D m =
      bones_[static_cast<size_t>(data_->slots[static_cast<size_t>(slot)].bone)].world *
      Local(att.x, att.y, att.rotation, att.scaleX, att.scaleY);
  // The attachment's own position is its centre, so the corners lie half a size to either side and
  // turning or scaling happens about the middle.
  const float hw = size.x * 0.5f, hh = size.y * 0.5f;
  out[0] = m.Apply({-hw, -hh});
  out[1] = m.Apply({hw, -hh});
  out[2] = m.Apply({hw, hh});
  out[3] = m.Apply({-hw, hh});
  return true;
}

}  // namespace fr
