/*
 * Times each frame's simulation and drawing, counts its heap allocations and sums up the run in a
 * printed report. TimedFrame adds one entry to every list, so an index means the same frame in
 * each of them. The Mark methods then flag the newest entry and therefore have to follow the
 * TimedFrame they refer to. IsSteady reads those flags, and Print uses it to separate allocations
 * in quiet frames from those around events.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/AllocationCounter.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"

namespace fr {

namespace {
// Resident memory now, and its peak over the run so far, in MB. Read with plain system calls
// into a stack buffer: it is taken inside runs that count the heap's blocks.
double RssMb() {
  // Both start at 0, so a file that cannot be opened gives 0 MB rather than an error.
  long pages = 0, resident = 0;
  const int fd = open("/proc/self/statm", O_RDONLY);
  if (fd >= 0) {
    char buf[128];
    const ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    // At most 127 bytes are read, so the terminator fits. After a failed or empty read it goes to
    // the front, and the scan below then finds no numbers.
    buf[n > 0 ? n : 0] = 0;
    // The second number is the resident size in pages: 1200 pages of 4096 bytes come to about 4.7
    // MB.
    if (std::sscanf(buf, "%ld %ld", &pages, &resident) != 2) resident = 0;
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // Linux gives ru_maxrss in kilobytes, hence a single division.
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Takes the list by value because sorting must not disturb the frame order of the original. The
// rank is rounded to the nearest entry: of 500 values, 0.99 gives 0.99 * 499 + 0.5 = 494.51, so
// index 494, and 1.0 gives index 499, the maximum.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}
}  // namespace

void FrameStats::Reserve(int frames) {
  // Written once through, so the pages are resident from the start too: otherwise the lists
  // grow the resident memory by 50 bytes a frame as they fill.
  const size_t n = static_cast<size_t>(std::max(0, frames));
  for (auto* v : {&simUs_, &drawUs_, &drawCalls_, &triangles_, &allocs_, &physicsAllocs_}) {
    // resize writes zeros into the memory, which reserve would not do, and clear then keeps the
    // capacity. It also drops frames already recorded, so Reserve belongs before the first
    // TimedFrame.
    v->resize(n);
    v->clear();
  }
  for (auto* v : {&eventful_, &hit_}) {
    v->resize(n);
    v->clear();
  }
}

void FrameStats::TimedFrame(float dt) {
  using Clock = std::chrono::steady_clock;
  // The counters are read before the step and again before the lists grow, so the lists' own
  // allocations are not charged to the frame.
  const uint64_t a0 = AllocationCounter::count(), p0 = AllocationCounter::physicsCount();
  const auto t0 = Clock::now();
  World::Get().Step(dt);
  const auto t1 = Clock::now();
  Renderer::Render();
  const auto t2 = Clock::now();
  allocs_.push_back(static_cast<double>(AllocationCounter::count() - a0));
  physicsAllocs_.push_back(static_cast<double>(AllocationCounter::physicsCount() - p0));
  eventful_.push_back(0);
  hit_.push_back(0);
  simUs_.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  drawUs_.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  drawCalls_.push_back(Renderer::stats().drawCalls);
  triangles_.push_back(static_cast<double>(Renderer::stats().triangles));
  if (simUs_.size() == 100) rssAtWarmMb_ = RssMb();
  // Frame 1,000 fills slot 0 and frame 100,000 the last slot; later thousands are not recorded.
  // Memory is read after the timing is done, so it adds nothing to the frame's figures.
  if (simUs_.size() % 1000 == 0 && simUs_.size() / 1000 <= kThousands) rssByThousand_[simUs_.size() / 1000 - 1] = RssMb();
}

void FrameStats::MarkEventful() {
  if (!eventful_.empty()) eventful_.back() = 1;
}

void FrameStats::MarkHit() {
  if (!hit_.empty()) hit_.back() = 1;
}

// An event in frame 200 makes frames 200 to 225 unsteady, and 226 can be steady again. Since the
// warm-up is longer than the settling time, the subtraction below cannot go under zero.
bool FrameStats::IsSteady(size_t frame) const {
  constexpr size_t kWarmUp = 100, kSettle = 25;
  if (frame < kWarmUp || frame >= eventful_.size()) return false;
  for (size_t i = frame - kSettle; i <= frame; ++i)
    if (eventful_[i]) return false;
  return true;
}

void FrameStats::Print(FILE* out, const std::string& title) const {
  std::fprintf(out, "bench: %s, %d frames, renderer %s\n", title.c_str(), frames(),
               Renderer::hasGpu() ? "OpenGL (offscreen)" : "null");
  std::fprintf(out, "  simulation  median %8.1f us   p99 %8.1f us\n", Percentile(simUs_, 0.5), Percentile(simUs_, 0.99));
  std::fprintf(out, "  rendering   median %8.1f us   p99 %8.1f us\n", Percentile(drawUs_, 0.5), Percentile(drawUs_, 0.99));
  std::fprintf(out, "  draw calls  median %8.0f      max %8.0f\n", Percentile(drawCalls_, 0.5), Percentile(drawCalls_, 1.0));
  std::fprintf(out, "  triangles   median %8.0f      max %8.0f\n", Percentile(triangles_, 0.5), Percentile(triangles_, 1.0));
  double total = 0;
  for (double a : allocs_) total += a;
  std::fprintf(out, "  heap allocations per frame  median %.0f   max %.0f   mean %.2f\n", Percentile(allocs_, 0.5),
               Percentile(allocs_, 1.0), allocs_.empty() ? 0.0 : total / static_cast<double>(allocs_.size()));
  // Steady frames whose allocations were all the physics engine's are counted apart: it makes a
  // few blocks when a new body first comes within reach of another (a new pair of shapes).
  size_t steady = 0, allocating = 0, physicsOnly = 0, hits = 0, steadyHits = 0, allocatingHits = 0;
  double steadyAllocs = 0;
  std::string which;
  for (size_t i = 0; i < allocs_.size(); ++i) {
    hits += hit_[i];
    if (!IsSteady(i)) continue;
    ++steady;
    steadyHits += hit_[i];
    if (hit_[i] && allocs_[i] != 0) ++allocatingHits;
    if (allocs_[i] == 0) continue;
    // Comparing doubles exactly works here because they hold whole counts. A frame with 3 blocks,
    // all 3 from physics, is set apart; one with 5 blocks, 3 of them from physics, counts as
    // allocating with all 5.
    if (allocs_[i] == physicsAllocs_[i]) {
      ++physicsOnly;
      continue;
    }
    ++allocating;
    steadyAllocs += allocs_[i];
    // Only the first eight are listed, as frame:count, to keep the line short.
    if (allocating <= 8) which += " " + std::to_string(i) + ":" + std::to_string(static_cast<long>(allocs_[i]));
  }
  std::fprintf(out, "  steady frames %zu, allocating %zu (%.0f allocations)%s%s; %zu more with physics-engine blocks only\n",
               steady, allocating, steadyAllocs, which.empty() ? "" : "; frame:count", which.c_str(), physicsOnly);
  std::fprintf(out, "  hits on cars %zu, in steady frames %zu, of those allocating %zu\n", hits, steadyHits, allocatingHits);
  std::fprintf(out, "  memory      peak RSS %.1f MB   RSS at frame 100 %.1f MB   at the end %.1f MB\n", PeakRssMb(),
               rssAtWarmMb_, RssMb());
  std::string by;
  // Stops at the last full thousand reached, so slots that were never filled are not printed as 0.
  for (size_t k = 0; k < kThousands && (k + 1) * 1000 <= simUs_.size(); ++k) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %zu: %.1f", (k + 1) * 1000, rssByThousand_[k]);
    by += buf;
  }
  if (!by.empty()) std::fprintf(out, "  RSS (MB) at frame%s\n", by.c_str());
  std::fprintf(out, "  textures read again from their files while drawing %d\n", Texture::drawnAfterRelease());

}

}  // namespace fr
