#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fr {

// Per-frame figures of a benchmark run: one timed simulation step and one render per frame,
// then medians and 99th percentiles.
class FrameStats {
 public:
  // Room for a run of this many frames from the start, so the figures' own lists do not grow
  // the memory the run reports.
  void Reserve(int frames);
  // Steps the world by `dt`, renders, and records both times and the renderer's counts.
  void TimedFrame(float dt);
  void Print(FILE* out, const std::string& title) const;
  // Marks the last recorded frame as not steady: something happened in it (an event of the
  // run, a state other than driving on), so it may allocate. A steady frame is one from frame
  // 100 on, unmarked, with no marked frame in the 25 before it (the half second after an
  // event, while the tweens and caches it started settle).
  void MarkEventful();
  bool IsSteady(size_t frame) const;
  // Marks the last recorded frame as one in which the taxi hit a car. A hit leaves the frame
  // steady (the run prints no event for it); the report says how many steady frames had one.
  void MarkHit();
  int frames() const { return static_cast<int>(simUs_.size()); }

 private:
  std::vector<double> simUs_, drawUs_, drawCalls_, triangles_, allocs_, physicsAllocs_;
  std::vector<uint8_t> eventful_, hit_;
  double rssAtWarmMb_ = 0;  // resident memory once warmed up (frame 100), for the growth figure
  // Resident memory at frames 1,000, 2,000, ...: a run's memory must stay flat. A fixed array,
  // so recording it allocates nothing.
  static constexpr size_t kThousands = 100;
  double rssByThousand_[kThousands] = {};
};

}  // namespace fr
