#pragma once
#include <chrono>
#include <future>

// FR_THREADS comes from the build (the CMake option of the same name); 1 unless told otherwise.
#ifndef FR_THREADS
#define FR_THREADS 1
#endif

namespace fr {

// Whether this build gives background work threads of its own, and how work is handed off.
//
// The browser build has none: a page served over plain http (a phone opening the game from a
// machine on its network) gets no shared memory, so no wasm threads. There every job runs on the
// game's thread: a file read is served inside the call that asks for it, and work handed to
// std::async (scene parsing, image decoding) runs when its result is first taken, which the
// callers do on the frame after they asked. Everything else about the results is the same.
struct BackgroundWork {
  static constexpr bool kThreads = FR_THREADS != 0;

  // The policy for std::async: a thread of its own, or deferred to the first get().
  static std::launch Launch() { return kThreads ? std::launch::async : std::launch::deferred; }

  // Whether a result can be taken without waiting on another thread: it is ready, or it is
  // deferred (taking it runs the job here).
  template <class T>
  static bool Available(const std::future<T>& f) {
    return f.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
  }
};

}  // namespace fr
