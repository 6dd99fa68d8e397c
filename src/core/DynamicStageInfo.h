#pragma once
#include <cstdint>

namespace fr {

// Everything one stage run adds up, in one record: the drive counts, the time left and the pay.
// A run starts from a fresh record, so nothing of an earlier run leaks into the next one's rank.
struct DynamicStageInfo {
  float stageReward = 0;           // extra coins of the run, added at game over
  int32_t crazyThrough = 0;        // crush bonuses for driving through traffic
  int32_t crazyTrick = 0;
  int32_t crazyCrash = 0;          // crush bonuses for smashing cars
  int32_t crazyStop = 0;           // the stop bonus (3 to 6), once at the end
  int32_t crazyPick = 0;           // crush pick-ups, one coin each
  int32_t totalCoin = 0;           // coins paid at game over
  int32_t crazyThroughTime = 0;    // number of through events
  int32_t crazyTrickTime = 0;
  int32_t crazyCrashTime = 0;      // number of crash events
  int32_t crazyStopTime = 0;       // number of stop events
  int32_t crazyPickTime = 0;       // number of pick-up events
  int32_t hitBigCarFlyTimes = 0;   // big traffic cars knocked flying
  int32_t hitSmallCarFlyTimes = 0; // small traffic cars knocked flying
  int32_t rank = 0;                // StageRank of a won run (1 = best), 0 until set
  bool bSuccess = true;            // whether the run was won
  double time = 0;                 // remaining mission time in seconds, never below 0 (a double:
                                   // it counts down a frame at a time without drifting)
  float nirPercent = 1;
};

}  // namespace fr
