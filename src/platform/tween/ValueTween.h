#pragma once
#include <cmath>
#include <functional>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/tween/TweenNode.h"

namespace fr {

// How a value type blends (unclamped: Back and Elastic overshoot) and adds. `x` = 1 gives
// exactly `b`, so a tween lands on its end value bit for bit.
template <class T>
struct TweenValue {
  static T Blend(const T& a, const T& b, double x) {
    if (x == 1.0) return b;
    if (x == 0.0) return a;
    return a + (b - a) * static_cast<float>(x);
  }
  static T Add(const T& a, const T& b) { return a + b; }
};

template <>
struct TweenValue<int> {
  static int Blend(int a, int b, double x) {
    return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * x));
  }
  static int Add(int a, int b) { return a + b; }
};

template <>
struct TweenValue<Color> {
  static Color Blend(const Color& a, const Color& b, double x) {
    if (x == 1.0) return b;
    if (x == 0.0) return a;
    const float f = static_cast<float>(x);
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
  }
  static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
};

// Rotations blend along the shorter arc; "adding" one turns by it in local axes.
template <>
struct TweenValue<Quaternion> {
  static Quaternion Blend(const Quaternion& a, const Quaternion& b, double x) {
    if (x == 1.0) return b;
    if (x == 0.0) return a;
    return Quaternion::SlerpUnclamped(a, b, static_cast<float>(x));
  }
  static Quaternion Add(const Quaternion& a, const Quaternion& b) { return a * b; }
};

// A tween of one value reached through a getter and a setter: transform properties and
// anything else (an image's alpha, a number shown in a text).
template <class T>
class ValueTween : public TweenNode {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;

  ValueTween(Getter get, Setter set, const T& end, double seconds)
      : get_(std::move(get)), set_(std::move(set)), end_(end), by_(end) {
    duration = seconds;
  }

  // Computes the end from the start value when the tween starts (a look-at, say).
  void SetEndAtStartup(std::function<T(const T& start)> f) { endAtStartup_ = std::move(f); }

  void SetRelative(bool relative) override { relative_ = relative; }

  // The given end becomes the start; the tween goes to the current value. The target jumps
  // to the start at once, as callers of a "from" tween expect.
  void MakeFrom(bool relative) override {
    if (!TargetAlive() || started()) return;
    const T current = get_();
    start_ = relative ? TweenValue<T>::Add(current, by_) : by_;
    end_ = current;
    fromSet_ = true;
    set_(start_);
  }

  const T& startValue() const { return start_; }
  const T& endValue() const { return end_; }

 protected:
  void Startup() override {
    if (fromSet_) return;
    start_ = get_();
    if (endAtStartup_) {
      end_ = endAtStartup_(start_);
    } else if (relative_) {
      end_ = TweenValue<T>::Add(start_, by_);
    }
  }

  bool Span(int64_t loop, double, double p1, bool, bool) override {
    if (!TargetAlive()) {
      KillSilently();
      return false;
    }
    double u = duration > 0.0 ? p1 / duration : 1.0;
    if (Mirrored(loop)) u = 1.0 - u;
    const double e = EaseAt(static_cast<float>(u));
    const double k = IncrementalLoops(loop);
    if (k > 0.0) {
      // Each loop starts where the last one ended: both ends move on by whole changes.
      set_(TweenValue<T>::Blend(TweenValue<T>::Blend(start_, end_, k), TweenValue<T>::Blend(start_, end_, k + 1.0), e));
    } else {
      set_(TweenValue<T>::Blend(start_, end_, e));
    }
    return true;
  }

 private:
  Getter get_;
  Setter set_;
  T start_{};
  T end_;
  T by_;  // the value given at creation: the end, or the change when relative
  std::function<T(const T&)> endAtStartup_;
  bool relative_ = false;
  bool fromSet_ = false;
};

}  // namespace fr
