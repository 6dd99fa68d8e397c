#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Ease.h"
#include "platform/tween/PathTween.h"
#include "platform/tween/RotateTween.h"
#include "platform/tween/TweenHandle.h"

namespace fr {

class Object;
class Transform;

// A tween: one value of something moving from where it is to an end value over a duration,
// eased, possibly looping. Made by the factories below; it first moves when the tweens next
// run (after Update in the same frame, when made in Update), reads its start value then, and
// is dropped when complete (unless SetAutoKill(false)) or when its target is destroyed.
//
//   Tween::Move(transform(), goal, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Arrived(); });
//   Tween::LocalMove(arrow, {0, 0.2f, 0}, 0.9f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
//
// Transform tweens take the transform as their target. Values reached through a getter and
// a setter (To) have no target until SetTarget names the object they belong to: do so
// whenever the setter touches an object, or the tween may outlive it.
class Tween : public TweenSetup<Tween> {
 public:
  using TweenSetup<Tween>::TweenSetup;

  // The curve of this tween (the default is Tween::DefaultEase()). For Back the parameter is
  // the overshoot, for Elastic the amplitude, and `period` Elastic's period; 0 = usual.
  Tween SetEase(Ease ease, float overshootOrAmplitude = 0.0f, float period = 0.0f) const;
  // A curve of one's own (an authored animation curve, say): time 0..1 in, progress out.
  Tween SetEase(std::function<float(float)> curve) const;
  // The end value is a change from the start value (read when the tween starts).
  Tween SetRelative(bool relative = true) const;
  // Plays from the given value to the current one; the target jumps there at once.
  // With `relative`, the given value is an offset from the current one.
  Tween From(bool relative = false) const;

  // The ease of new tweens; the usual default is OutQuad.
  static void SetDefaultEase(Ease ease);
  static Ease DefaultEase();

  // ---- transforms ----
  static Tween Move(Transform* t, const Vector3& to, float duration);
  static Tween MoveX(Transform* t, float to, float duration);
  static Tween MoveY(Transform* t, float to, float duration);
  static Tween MoveZ(Transform* t, float to, float duration);
  static Tween LocalMove(Transform* t, const Vector3& to, float duration);
  static Tween LocalMoveX(Transform* t, float to, float duration);
  static Tween LocalMoveY(Transform* t, float to, float duration);
  static Tween LocalMoveZ(Transform* t, float to, float duration);
  // Euler angles in degrees; see RotateMode.
  static Tween Rotate(Transform* t, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
  static Tween Rotate(Transform* t, const Quaternion& to, float duration);
  static Tween LocalRotate(Transform* t, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(Transform* t, const Quaternion& to, float duration);
  // Turns (shortest arc) until the forward axis points at `worldPoint` (read at the start).
  static Tween LookAt(Transform* t, const Vector3& worldPoint, float duration, const Vector3& up = Vector3::up());
  static Tween Scale(Transform* t, const Vector3& to, float duration);
  static Tween Scale(Transform* t, float to, float duration);
  static Tween ScaleX(Transform* t, float to, float duration);
  static Tween ScaleY(Transform* t, float to, float duration);
  static Tween ScaleZ(Transform* t, float to, float duration);
  // Knock the local position / rotation (Euler degrees) / scale by `punch` and spring back,
  // ending exactly at the start. `vibrato`: swings per second; `elasticity` 0..1: how far the
  // swings go back past the start. See PunchTween.
  static Tween PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
  static Tween PunchRotation(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
  static Tween PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
  // Along a path from the current position through `points`, at even speed.
  static Tween Path(Transform* t, std::vector<Vector3> points, float duration, PathType type = PathType::CatmullRom);
  static Tween LocalPath(Transform* t, std::vector<Vector3> points, float duration, PathType type = PathType::CatmullRom);

  // ---- any value ----
  // T is float, int (rounded), Vector2, Vector3, Color or Quaternion (shortest arc).
  template <class T>
  static Tween To(std::function<T()> getter, std::function<void(T)> setter, std::type_identity_t<T> end, float duration);
  // A number from `from` to `to`, handed to `onValue` every frame.
  static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
  // An alpha of `target` (an image, a canvas group) through its getter and setter.
  static Tween Fade(const Object* target, std::function<float()> getAlpha, std::function<void(float)> setAlpha,
                    float endAlpha, float duration);

  // ---- all tweens ----
  // Kill the tweens made on `target` (a transform, or what SetTarget named); with
  // `complete`, each jumps to its end first. Nested tweens go with their sequence only.
  static int KillTweensOf(const void* target, bool complete = false);
  static int KillById(const std::string& id, bool complete = false);
  static int KillAll(bool complete = false);
  static int TweensOf(const void* target);
  static int ActiveCount();
};

}  // namespace fr
