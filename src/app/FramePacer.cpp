#include "app/FramePacer.h"

#include <thread>

#include "platform/Time.h"

namespace fr {

float FramePacer::BeginFrame() {
  const Clock::time_point now = Clock::now();
  const float dt = std::chrono::duration<float>(now - start_).count();
  start_ = now;
  return dt;
}

void FramePacer::EndFrame() {
#ifndef __EMSCRIPTEN__
  const int fps = Time::targetFrameRate();
  if (fps <= 0) return;
  const auto budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  std::this_thread::sleep_until(start_ + budget);
#endif
  // In the browser the page's frame callback comes at the display's rate; a sleep would only
  // stall the page.
}

}  // namespace fr
