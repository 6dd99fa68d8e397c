#include "driving/LaneJoin.h"

#include <algorithm>

#include "core/Constant.h"
#include "platform/spline/Shape.h"

namespace fr {

LaneJoin LaneJoin::Build(const Shape& wp, const Shape& nw, const Vector3& taxi, int32_t kn, bool isReverse,
                         bool bigCar, std::vector<Vector3>& out) {
  // The working path keeps what lies behind the taxi (up to the knot that begins its segment)
  // and goes on along the new lane from the new lane's first knot ahead of the taxi. Knot
  // indices of two lanes do not match (lead-ins after a crossing differ in length, a kept drift
  // path has extra knots), so the join is found on the new lane itself.
  const int32_t nc = nw.KnotCount();
  const int32_t wc = wp.KnotCount();
  const int32_t k = std::clamp(kn, 0, wc - 2);
  const SplineHit near = nw.NearestPointXZ(taxi, 15);
  // The last knot of the working path that lies behind the taxi (in travel direction). Just
  // after a road end the taxi can still be short of the path's first knot: then nothing of the
  // path lies behind it, and the way over starts from the taxi itself.
  auto behind = [&](int32_t i, int32_t toward) {
    const Vector3 a = wp.KnotWorldPosition(i), b = wp.KnotWorldPosition(toward);
    return (taxi.x - a.x) * (b.x - a.x) + (taxi.z - a.z) * (b.z - a.z) > 0.0f;
  };
  int32_t keep = isReverse ? k + 1 : k;
  if (isReverse) {
    while (keep < wc && !behind(keep, keep - 1)) ++keep;
  } else {
    while (keep >= 0 && !behind(keep, keep + 1)) --keep;
  }
  const bool shortOfPath = isReverse ? keep >= wc : keep < 0;
  // The knot joined at lies at least half a lane ahead, so the way over is never steeper than
  // about 60 degrees (a knot right beside the taxi would send it sideways).
  const Vector3 ahead = isReverse ? near.tangent * -1.0f : near.tangent;
  auto farEnoughAhead = [&](int32_t i) {
    const Vector3 q = nw.KnotWorldPosition(i);
    return (q.x - taxi.x) * ahead.x + (q.z - taxi.z) * ahead.z >= 0.5f * static_cast<float>(Constant::lineWidth);
  };
  out.clear();
  LaneJoin r;
  if (isReverse) {
    // Travel toward knot 0: the new lane's knots 0..j, then the working path from its first
    // knot behind the taxi (a taxi short of the new lane's end knot joins there).
    int32_t j = near.t >= 1.0f - 1e-5f ? nc - 1 : std::clamp(near.knot, 0, nc - 1);
    while (j > 0 && !farEnoughAhead(j)) --j;
    for (int32_t i = 0; i <= j; ++i) out.push_back(nw.KnotWorldPosition(i));
    // With a big car ahead the taxi cuts over sooner: the join halfway to that knot.
    if (bigCar) out.back() = (out.back() + near.point) * 0.5f;
    if (shortOfPath) {
      out.push_back(taxi);
    } else {
      for (int32_t i = keep; i < wc; ++i) out.push_back(wp.KnotWorldPosition(i));
    }
    r.joined = j;
  } else {
    // A taxi still short of the lane's first knot joins at that knot (or a later one).
    int32_t j = near.t <= 1e-5f ? 0 : std::clamp(near.knot + 1, 0, nc - 1);
    while (j < nc - 1 && !farEnoughAhead(j)) ++j;
    if (shortOfPath) {
      out.push_back(taxi);
    } else {
      for (int32_t i = 0; i <= keep; ++i) out.push_back(wp.KnotWorldPosition(i));
    }
    r.joined = static_cast<int32_t>(out.size());
    for (int32_t i = j; i < nc; ++i) out.push_back(nw.KnotWorldPosition(i));
    if (bigCar) out[static_cast<size_t>(r.joined)] = (out[static_cast<size_t>(r.joined)] + near.point) * 0.5f;
  }
  r.segment = isReverse ? r.joined : std::max(keep, 0);
  return r;
}

}  // namespace fr
