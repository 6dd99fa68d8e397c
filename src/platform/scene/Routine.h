#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace fr {

// A resumable routine: a C++ coroutine that the world resumes once per frame, after a wait, or
// when a condition holds. Start one with World::StartRoutine / StartCoroutine on a component;
// inside, `co_await NextFrame{}`, `co_await WaitForSeconds{1.5f}` (scaled time),
// `co_await WaitForSecondsRealtime{...}`, `co_await WaitUntil{pred}`, or `co_await` another
// Routine to run it to its end first.
class Routine {
 public:
  enum class WaitKind { None, Frame, Seconds, Realtime, Until, FixedStep, Child };

  struct promise_type {
    WaitKind kind = WaitKind::None;
    double until = 0;  // scaled or unscaled time at which to resume
    std::function<bool()> pred;
    std::coroutine_handle<promise_type> child;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a routine runs it as a child until it ends.
  bool await_ready() const noexcept { return done(); }
  void await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    parent.promise().kind = WaitKind::Child;
    parent.promise().child = release();
  }
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().kind = Routine::WaitKind::Frame; }
  void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().kind = Routine::WaitKind::FixedStep; }
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h) {
    h.promise().kind = Routine::WaitKind::Until;
    h.promise().pred = std::move(pred);
  }
  void await_resume() const noexcept {}
};

}  // namespace fr
