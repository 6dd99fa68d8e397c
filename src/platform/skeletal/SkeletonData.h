#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Canvas2D.h"

namespace fr {

// How a key eases into the next one: straight (Linear), held until the next key (Stepped), or
// along a cubic bezier from (0, 0) to (1, 1) through the two control points (x1, y1), (x2, y2),
// x being the share of the time between the keys and y the share of the change. Control points
// with y outside 0..1 overshoot.
struct SkeletonCurve {
  enum class Type { Linear, Stepped, Bezier };
  Type type = Type::Linear;
  float x1 = 0, y1 = 0, x2 = 1, y2 = 1;

  // The share of the change reached at share `t` (0..1) of the time between two keys.
  float Evaluate(float t) const;
};

// One key of a timeline: up to four numbers (an angle; x, y; r, g, b, a) and the curve to the next.
struct SkeletonKey {
  float time = 0;
  std::array<float, 4> v{};
  SkeletonCurve curve;
};

// Keys in time order; between them the curve of the earlier key, before the first the first's
// value, after the last the last's.
struct SkeletonTimeline {
  std::vector<SkeletonKey> keys;
  bool empty() const { return keys.empty(); }
  // Fills the first `n` values of `out` at `time` (keys must exist).
  void Evaluate(float time, int n, float* out) const;
};

struct SkeletonBoneData {
  std::string name;
  int parent = -1;  // index into SkeletonData::bones, always lower than the bone's own
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// A picture placed on a bone: an atlas sprite (or a pixel rectangle of it, origin top-left),
// drawn at the given size, offset and turned in the bone's space.
struct SkeletonAttachmentData {
  std::string name;
  std::string sprite;
  bool hasRegion = false;
  std::array<float, 4> region{};  // x, y, w, h in sprite pixels from its top-left
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  float width = 0, height = 0;  // 0: the region's (or sprite's) pixel size
};

struct SkeletonSlotData {
  std::string name;
  int bone = 0;
  int attachment = -1;  // index into SkeletonData::attachments, -1: empty
  Color color = Color::white();
};

struct SkeletonEventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct SkeletonEventKey {
  float time = 0;
  int event = 0;  // index into SkeletonData::events
  // Values of this key, defaulting to the event's own.
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct SkeletonBoneTimelines {
  SkeletonTimeline rotate, translate, scale;
};

struct SkeletonSlotTimelines {
  SkeletonTimeline color;
  // Which attachment shows from each key on (v[0] = attachment index, -1 for none); always held.
  SkeletonTimeline attachment;
};

struct SkeletonAnimation {
  std::string name;
  float duration = 0;
  std::map<int, SkeletonBoneTimelines> bones;  // by bone index
  std::map<int, SkeletonSlotTimelines> slots;  // by slot index
  std::vector<SkeletonEventKey> events;        // in time order
  // Draw-order keys: v unused; orders[i] is the slot order from key i on (held).
  std::vector<float> drawOrderTimes;
  std::vector<std::vector<int>> drawOrders;
};

// A loaded skeleton file: shared, read-only, by every skeleton posed from it.
struct SkeletonData {
  std::string file;
  int version = 0;
  std::vector<SkeletonBoneData> bones;
  std::vector<SkeletonSlotData> slots;  // in setup draw order, back to front
  std::vector<SkeletonAttachmentData> attachments;
  std::vector<SkeletonEventData> events;
  std::vector<SkeletonAnimation> animations;

  int FindBone(const std::string& name) const;
  int FindSlot(const std::string& name) const;
  int FindAttachment(const std::string& name) const;
  int FindEvent(const std::string& name) const;
  const SkeletonAnimation* FindAnimation(const std::string& name) const;
};

}  // namespace fr
