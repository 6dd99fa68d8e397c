#pragma once
#include <atomic>
#include <memory>
#include <mutex>

namespace fr {

// A plain single-instance object made on first use. T derives from Singleton<T> and has a
// parameterless constructor; `_onInit` runs once the instance is built, before anyone else can
// see it. The instance lives until the process ends.
//
// The game runs on one thread, but a first Get from a second thread must still not make a
// second instance: the check is repeated under the lock. When construction or `_onInit` throws,
// nothing is stored, the lock is released and the exception goes on to the caller (the next
// Get tries again).
template <class T>
class Singleton {
 public:
  static T& Get() {
    if (T* p = _Instance.load(std::memory_order_acquire)) return *p;
    std::lock_guard<std::mutex> lock(_syncobj);
    if (T* p = _Instance.load(std::memory_order_relaxed)) return *p;
    std::unique_ptr<T> made(new T());
    static_cast<Singleton&>(*made)._onInit();
    _Instance.store(made.get(), std::memory_order_release);
    return *made.release();
  }
  // Whether the instance exists yet (never makes it).
  static bool Exists() { return _Instance.load(std::memory_order_acquire) != nullptr; }

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  Singleton() = default;
  virtual ~Singleton() = default;
  // Runs once, right after the instance is built.
  virtual void _onInit() {}

 private:
  static inline std::mutex _syncobj;
  static inline std::atomic<T*> _Instance{nullptr};
};

}  // namespace fr
