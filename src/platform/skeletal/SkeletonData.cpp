/*
 * Samples keyed timelines and finds the parts of a skeleton by name. A timeline picks the two keys
 * around a time, the earlier key's curve bends the share of time passed between them, and the
 * result mixes their values. Name lookups scan in order and return the first match.
 */
#include "platform/skeletal/SkeletonData.h"

#include <algorithm>
#include <cmath>

namespace fr {

namespace {
float Bezier(float p1, float p2, float t) {
  // One coordinate of the cubic from 0 to 1 with control values p1, p2.
  const float u = 1 - t;
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

template <class T>
int FindByName(const std::vector<T>& items, const std::string& name) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].name == name) return static_cast<int>(i);
  }
  return -1;
}
}  // namespace

float SkeletonCurve::Evaluate(float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (type) {
    case Type::Linear:
      return t;
    case Type::Stepped:
      return t >= 1 ? 1.0f : 0.0f;
    case Type::Bezier: {
      // x(s) rises from 0 to 1 (control x's are kept inside 0..1), so halving finds s for t.
      float lo = 0, hi = 1;
      // Each round halves the range, so 24 rounds bring s to about the precision of a float near
      // 1.
      for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (lo + hi);
        (Bezier(x1, x2, mid) < t ? lo : hi) = mid;
      }
      return Bezier(y1, y2, 0.5f * (lo + hi));
    }
  }
  return t;
}

void SkeletonTimeline::Evaluate(float time, int n, float* out) const {
  const SkeletonKey* k = &keys.front();
  // Testing both ends first guarantees that the search below finds a key on each side of `time`.
  if (time >= keys.back().time) {
    k = &keys.back();
  } else if (time > keys.front().time) {
    // The last key at or before `time`.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const SkeletonKey& key) { return t < key.time; });
    const SkeletonKey& a = *(it - 1);
    const SkeletonKey& b = *it;
    const float span = b.time - a.time;
    // For keys at 1 and 3, time 1.5 is a share of 0.25; a linear curve then takes values 10 and 20
    // to 12.5.
    const float s = a.curve.Evaluate(span > 0 ? (time - a.time) / span : 1.0f);
    for (int i = 0; i < n; ++i) out[i] = a.v[i] + (b.v[i] - a.v[i]) * s;
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = k->v[i];
}

int SkeletonData::FindBone(const std::string& name) const { return FindByName(bones, name); }
int SkeletonData::FindSlot(const std::string& name) const { return FindByName(slots, name); }
int SkeletonData::FindAttachment(const std::string& name) const { return FindByName(attachments, name); }
int SkeletonData::FindEvent(const std::string& name) const { return FindByName(events, name); }

const SkeletonAnimation* SkeletonData::FindAnimation(const std::string& name) const {
  const int i = FindByName(animations, name);
  // The pointer refers into the animations vector, so it holds only while that vector is neither
  // changed nor destroyed.
  return i < 0 ? nullptr : &animations[static_cast<size_t>(i)];
}

}  // namespace fr
