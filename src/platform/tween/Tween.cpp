/*
 * Holds the factories that build tween nodes and the settings applied to them before they start. A
 * transform factory checks its transform, makes a value, punch, rotation or path node, and passes
 * it to Launch, which fills in a missing ease, registers the node with TweenRunner and wraps it in
 * a handle. A factory that refuses its arguments logs a warning and returns an empty handle, on
 * which the setters here do nothing, so call chains need no check in between.
 */
#include "platform/tween/Tween.h"

#include "platform/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/PunchTween.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/ValueTween.h"

namespace fr {

namespace {
Ease& DefaultEaseRef() {
  static Ease e = Ease::OutQuad;
  return e;
}

Tween Launch(std::shared_ptr<TweenNode> node) {
  // The default is copied into the node now, so a later SetDefaultEase does not alter tweens
  // already made. Nodes that chose an ease in their constructor, such as PunchTween, keep it.
  if (node->ease == Ease::Unset) node->ease = DefaultEaseRef();
  // The node is registered before it is moved into the handle, since the move leaves the pointer
  // empty.
  TweenRunner::Add(node);
  return Tween(std::move(node));
}

bool Usable(const Transform* t) {
  // Null is tested first, as the alive check goes through the pointer. Callers return an empty
  // Tween on false.
  if (t && t->gameObject()->alive()) return true;
  Log::Warning("tween: no transform to tween (null or destroyed)");
  return false;
}

template <class T>
Tween OnTransform(Transform* t, std::function<T()> get, std::function<void(T)> set, const T& end, float duration) {
  // Callers have to name T, because it cannot be deduced from a lambda passed as a std::function.
  auto node = TweenRunner::MakeNode<ValueTween<T>>(std::move(get), std::move(set), end, duration);
  // The value node is given nothing but closures, so the transform has to be named as its target
  // here. The closures hold a raw pointer to it.
  node->SetTarget(t);
  return Launch(std::move(node));
}

// One axis of a vector property.
template <class Get, class Set>
Tween Axis(Transform* t, int axis, float to, float duration, Get get, Set set) {
  if (!Usable(t)) return {};
  return OnTransform<float>(
      t, [t, axis, get] { return (t->*get)()[axis]; },
      [t, axis, get, set](float v) {
        // The whole vector is read again for each write and one component replaced, so a MoveX and
        // a MoveY can run together on one transform: the x write carries along the y that the
        // other tween last set.
        Vector3 p = (t->*get)();
        p[axis] = v;
        (t->*set)(p);
      },
      to, duration);
}

Tween MoveAxis(Transform* t, int axis, float to, float duration) {
  return Axis(t, axis, to, duration, &Transform::position, &Transform::SetPosition);
}
Tween LocalMoveAxis(Transform* t, int axis, float to, float duration) {
  return Axis(t, axis, to, duration, &Transform::localPosition, &Transform::SetLocalPosition);
}
Tween ScaleAxis(Transform* t, int axis, float to, float duration) {
  return Axis(t, axis, to, duration, &Transform::localScale, &Transform::SetLocalScale);
}

Tween Punch(Transform* t, PunchKind kind, const Vector3& punch, float duration, int vibrato, float elasticity) {
  if (!Usable(t)) return {};
  // PunchTween and RotateTween name the transform as their target in their own constructors, so
  // these helpers go straight to Launch and not through OnTransform.
  return Launch(TweenRunner::MakeNode<PunchTween>(t, kind, punch, duration, vibrato, elasticity));
}

Tween RotateEuler(Transform* t, bool local, const Vector3& euler, float duration, RotateMode mode) {
  if (!Usable(t)) return {};
  // Euler angles need a RotateTween because the mode decides how they are read. A quaternion end
  // has no modes and goes through a plain value tween in RotateTo.
  return Launch(TweenRunner::MakeNode<RotateTween>(t, local, euler, duration, mode));
}

Tween RotateTo(Transform* t, bool local, const Quaternion& to, float duration) {
  if (!Usable(t)) return {};
  if (local) {
    // Both branches build a ValueTween<Quaternion>, and LookAt relies on that for its cast.
    return OnTransform<Quaternion>(
        t, [t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); }, to, duration);
  }
  return OnTransform<Quaternion>(
      t, [t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, to, duration);
}

Tween PathOf(Transform* t, bool local, std::vector<Vector3> points, float duration, PathType type) {
  if (!Usable(t)) return {};
  return Launch(TweenRunner::MakeNode<PathTween>(t, local, std::move(points), duration, type));
}
}  // namespace

Tween Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) const {
  if (node_) {
    // Unset stands for the default as it is at this call, so the node is not left with Unset.
    node_->ease = ease == Ease::Unset ? DefaultEaseRef() : ease;
    node_->easeParam = overshootOrAmplitude;
    node_->easePeriod = period;
    // Drops a curve set by an earlier call, so that the last SetEase in a chain decides.
    node_->customEase = nullptr;
  }
  return *this;
}

Tween Tween::SetEase(std::function<float(float)> curve) const {
  // The named ease stays stored in the node; only the curve is replaced.
  if (node_) node_->customEase = std::move(curve);
  return *this;
}

Tween Tween::SetRelative(bool relative) const {
  // Ignored after the start, when the ends are already worked out: RotateTween, for one, reads the
  // flag in Startup and not again.
  if (node_ && !node_->started()) node_->SetRelative(relative);
  return *this;
}

Tween Tween::From(bool relative) const {
  // Has to come before the start as well, since it swaps the roles of the given and the current
  // value. RotateTween reads the current rotation during this call, not on the first frame.
  if (node_ && !node_->started()) node_->MakeFrom(relative);
  return *this;
}

void Tween::SetDefaultEase(Ease ease) {
  TweenRunner::EnsureHooked();  // so a world reset puts the default back
  // Unset is turned into OutQuad here, because Launch would otherwise copy Unset into new nodes.
  DefaultEaseRef() = ease == Ease::Unset ? Ease::OutQuad : ease;
}
Ease Tween::DefaultEase() { return DefaultEaseRef(); }

// ---- transforms ----

Tween Tween::Move(Transform* t, const Vector3& to, float duration) {
  if (!Usable(t)) return {};
  return OnTransform<Vector3>(
      t, [t] { return t->position(); }, [t](Vector3 p) { t->SetPosition(p); }, to, duration);
}
// The axis number indexes the vector in Axis: 0 is x, 1 is y and 2 is z.
Tween Tween::MoveX(Transform* t, float to, float duration) { return MoveAxis(t, 0, to, duration); }
Tween Tween::MoveY(Transform* t, float to, float duration) { return MoveAxis(t, 1, to, duration); }
Tween Tween::MoveZ(Transform* t, float to, float duration) { return MoveAxis(t, 2, to, duration); }

Tween Tween::LocalMove(Transform* t, const Vector3& to, float duration) {
  if (!Usable(t)) return {};
  return OnTransform<Vector3>(
      t, [t] { return t->localPosition(); }, [t](Vector3 p) { t->SetLocalPosition(p); }, to, duration);
}
Tween Tween::LocalMoveX(Transform* t, float to, float duration) { return LocalMoveAxis(t, 0, to, duration); }
Tween Tween::LocalMoveY(Transform* t, float to, float duration) { return LocalMoveAxis(t, 1, to, duration); }
Tween Tween::LocalMoveZ(Transform* t, float to, float duration) { return LocalMoveAxis(t, 2, to, duration); }

// The false selects world rotation; the LocalRotate calls pass true.
Tween Tween::Rotate(Transform* t, const Vector3& euler, float duration, RotateMode mode) {
  return RotateEuler(t, false, euler, duration, mode);
}
Tween Tween::Rotate(Transform* t, const Quaternion& to, float duration) { return RotateTo(t, false, to, duration); }
Tween Tween::LocalRotate(Transform* t, const Vector3& euler, float duration, RotateMode mode) {
  return RotateEuler(t, true, euler, duration, mode);
}
Tween Tween::LocalRotate(Transform* t, const Quaternion& to, float duration) { return RotateTo(t, true, to, duration); }

Tween Tween::LookAt(Transform* t, const Vector3& worldPoint, float duration, const Vector3& up) {
  // The identity is a placeholder end, replaced by the function below when the tween starts.
  Tween tw = RotateTo(t, false, Quaternion::identity(), duration);
  if (tw) {
    // The direction is worked out at startup, so it counts from where the transform stands then,
    // for example after an earlier tween in a sequence has moved it. The point and the up vector
    // are captured by value and stay as given.
    static_cast<ValueTween<Quaternion>*>(tw.node().get())->SetEndAtStartup([t, worldPoint, up](const Quaternion& start) {
      const Vector3 d = worldPoint - t->position();
      // Within about a millionth of a unit of the point there is no usable direction, so the end
      // equals the start and nothing turns.
      return d.sqrMagnitude() > 1e-12f ? Quaternion::LookRotation(d, up) : start;
    });
  }
  return tw;
}

Tween Tween::Scale(Transform* t, const Vector3& to, float duration) {
  if (!Usable(t)) return {};
  return OnTransform<Vector3>(
      t, [t] { return t->localScale(); }, [t](Vector3 s) { t->SetLocalScale(s); }, to, duration);
}
// One number scales the three axes alike: 2 becomes (2, 2, 2), whatever the proportions were
// before.
Tween Tween::Scale(Transform* t, float to, float duration) { return Scale(t, Vector3(to, to, to), duration); }
Tween Tween::ScaleX(Transform* t, float to, float duration) { return ScaleAxis(t, 0, to, duration); }
Tween Tween::ScaleY(Transform* t, float to, float duration) { return ScaleAxis(t, 1, to, duration); }
Tween Tween::ScaleZ(Transform* t, float to, float duration) { return ScaleAxis(t, 2, to, duration); }

Tween Tween::PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return Punch(t, PunchKind::Position, punch, duration, vibrato, elasticity);
}
Tween Tween::PunchRotation(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return Punch(t, PunchKind::Rotation, punch, duration, vibrato, elasticity);
}
Tween Tween::PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return Punch(t, PunchKind::Scale, punch, duration, vibrato, elasticity);
}

Tween Tween::Path(Transform* t, std::vector<Vector3> points, float duration, PathType type) {
  return PathOf(t, false, std::move(points), duration, type);
}
Tween Tween::LocalPath(Transform* t, std::vector<Vector3> points, float duration, PathType type) {
  return PathOf(t, true, std::move(points), duration, type);
}

// ---- any value ----

template <class T>
Tween Tween::To(std::function<T()> getter, std::function<void(T)> setter, std::type_identity_t<T> end, float duration) {
  // Calling an empty std::function throws, so both are checked here and not when the tween first
  // runs.
  if (!getter || !setter) {
    Log::Warning("tween: a value tween needs a getter and a setter");
    return {};
  }
  return Launch(TweenRunner::MakeNode<ValueTween<T>>(std::move(getter), std::move(setter), end, duration));
}

// The template's body is in this file, so other files can link only against the types instantiated
// here. Supporting another type takes a further line in this list.
template Tween Tween::To<float>(std::function<float()>, std::function<void(float)>, float, float);
template Tween Tween::To<int>(std::function<int()>, std::function<void(int)>, int, float);
template Tween Tween::To<Vector2>(std::function<Vector2()>, std::function<void(Vector2)>, Vector2, float);
template Tween Tween::To<Vector3>(std::function<Vector3()>, std::function<void(Vector3)>, Vector3, float);
template Tween Tween::To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);
template Tween Tween::To<Quaternion>(std::function<Quaternion()>, std::function<void(Quaternion)>, Quaternion, float);

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  // The getter returns the constant `from`, which therefore becomes the start value whenever it is
  // read. An empty onValue is caught by the check in To.
  return To<float>([from] { return from; }, std::move(onValue), to, duration);
}

Tween Tween::Fade(const Object* target, std::function<float()> getAlpha, std::function<void(float)> setAlpha,
                  float endAlpha, float duration) {
  if (!target || !target->alive()) {
    Log::Warning("tween: nothing to fade (null or destroyed)");
    return {};
  }
  // To sets no target, so it is named here, which ties the fade to the object whose alpha it
  // changes. An empty getter or setter is refused inside To.
  return To<float>(std::move(getAlpha), std::move(setAlpha), endAlpha, duration).SetTarget(target);
}

// ---- all tweens ----

int Tween::KillTweensOf(const void* target, bool complete) { return TweenRunner::KillTweensOf(target, complete); }
// The kills and counts go to TweenRunner, where both Launch and Sequence::Create register their
// nodes, so no separate list is kept here.
int Tween::KillById(const std::string& id, bool complete) { return TweenRunner::KillById(id, complete); }
int Tween::KillAll(bool complete) { return TweenRunner::KillAll(complete); }
int Tween::TweensOf(const void* target) { return TweenRunner::CountTweensOf(target); }
int Tween::ActiveCount() { return TweenRunner::ActiveCount(); }

}  // namespace fr
