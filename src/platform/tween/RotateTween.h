#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/tween/TweenNode.h"

namespace fr {

class Transform;

// How a rotation tween given in Euler angles turns.
enum class RotateMode {
  Fast,           // the shortest arc to the given rotation (never a full turn)
  FastBeyond360,  // each Euler angle runs from its current reading to the given one, so
                  // (0, 0, -360) from (0, 0, 0) is one full turn
  WorldAxisAdd,   // turns by the given angles about the world (parent) axes
  LocalAxisAdd,   // turns by the given angles about the object's own axes
};

// A turn of a transform given in Euler angles. Relative turns add the angles to the current
// reading (Fast, FastBeyond360); the axis modes are relative by nature.
class RotateTween : public TweenNode {
 public:
  RotateTween(Transform* t, bool local, const Vector3& euler, double seconds, RotateMode mode);

  void SetRelative(bool relative) override { relative_ = relative; }
  void MakeFrom(bool relative) override;

 protected:
  void Startup() override;
  bool Span(int64_t loop, double p0, double p1, bool fresh, bool fire) override;

 private:
  Quaternion Read() const;
  void Write(const Quaternion& q) const;
  // The rotation after `x` of the turn (x = 1: all of it; more for incremental loops).
  Quaternion At(double x) const;

  Transform* t_;
  bool local_;
  RotateMode mode_;
  Vector3 euler_;  // as given
  Quaternion startQ_, endQ_;
  Vector3 startE_, endE_;
  bool relative_ = false;
  bool fromSet_ = false;
};

}  // namespace fr
