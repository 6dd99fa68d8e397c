#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/tween/TweenNode.h"

namespace fr {

class Transform;

enum class PunchKind { Position, Rotation, Scale };

// A punch: the transform's local position, rotation (Euler degrees) or scale is knocked by
// `punch` and springs back in a few dying swings, ending exactly where it started. A position
// punch on an object that something else moves meanwhile swings about where that puts it and
// ends there.
//
// The swings are half-sine lobes: `vibrato` of them per second (at least one), each smaller
// than the last in equal steps down to nothing. Lobes toward the punch reach its full size
// first; lobes to the other side are scaled by `elasticity` (0: never past the start,
// 1: as far back as forth). Time runs linearly unless an ease is set.
class PunchTween : public TweenNode {
 public:
  PunchTween(Transform* t, PunchKind kind, const Vector3& punch, double seconds, int vibrato, float elasticity);

  // The displacement at `u` (0..1) of the punch; zero at 0 and at 1.
  static Vector3 Offset(const Vector3& punch, float u, int lobes, float elasticity);
  static int LobeCount(int vibrato, double seconds);

 protected:
  void Startup() override;
  bool Span(int64_t loop, double p0, double p1, bool fresh, bool fire) override;

 private:
  void Restore();
  void FollowMoves();

  Transform* t_;
  PunchKind kind_;
  Vector3 punch_;
  int lobes_;
  float elasticity_;
  Vector3 startV_;
  Vector3 lastV_;  // the position the punch last gave the object
  Quaternion startQ_;
};

}  // namespace fr
