#pragma once
#include "app/Options.h"

namespace fr {

// `farerush --save-loop N` (a development mode for the crash test): loads the tables and the
// profile as a launch does, prints what it found as one JSON line, then saves the profile N
// times, each save changing the coins, every car's level and lock, the stage progress and the
// main quests together, as a purchase, an upgrade or a paid-out stage would. After save r the
// profile is a pure function of r, so whoever loads it can tell one whole save from a mixture
// of two: the JSON line says which round it holds and whether every field agrees with it.
class SaveLoop {
 public:
  explicit SaveLoop(const Options& opt) : opt_(opt) {}
  int Run();

 private:
  Options opt_;
};

}  // namespace fr
