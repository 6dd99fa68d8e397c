#pragma once
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/tween/TweenNode.h"

namespace fr {

class Transform;

enum class PathType {
  Linear,      // straight lines between the points
  CatmullRom,  // a smooth curve through every point
};

// Moves a transform along a path from where it is through the given points, at an even
// speed along the path (eased in time like any tween). Relative points are offsets from the
// start position.
class PathTween : public TweenNode {
 public:
  PathTween(Transform* t, bool local, std::vector<Vector3> points, double seconds, PathType type);

  void SetRelative(bool relative) override { relative_ = relative; }

  // The path through `points` (at least one) at fraction `f` (0..1) of its length.
  // Exposed for tests; a tween builds the table once at its start.
  struct Table {
    std::vector<Vector3> points;
    PathType type = PathType::Linear;
    std::vector<float> lengths;  // running length at each sample
    int samplesPerSegment = 1;
    void Build(std::vector<Vector3> pts, PathType t);
    Vector3 At(float f) const;
    float length() const { return lengths.empty() ? 0.0f : lengths.back(); }
    Vector3 Point(int segment, float s) const;
  };

 protected:
  void Startup() override;
  bool Span(int64_t loop, double p0, double p1, bool fresh, bool fire) override;

 private:
  Transform* t_;
  bool local_;
  std::vector<Vector3> given_;
  PathType type_;
  bool relative_ = false;
  Table table_;
};

}  // namespace fr
