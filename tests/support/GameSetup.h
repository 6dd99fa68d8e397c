#pragma once
// The game data a test needs before the taxi, a sound channel or a panel reads it: kept apart
// from the taxi world so that tests below the driving layer can use it alone.
#include <string>

namespace fr::test {

class TempDir;

// The profile, tables and selected stage the taxi reads when it starts: one car ("0", level 1)
// with the given top speed, acceleration and nitro time, stored in `dir`. Leaves the
// development switch on so the tutorial locks no action. Undo with TearDownGame.
void SetUpGame(const TempDir& dir, float maxspeed = 20.0f, float accel = 3.0f, float boost = 2.0f);
void TearDownGame();
// Selects a stage: start road, 1-based start and goal markers, goal road.
void SelectStage(const std::string& startRoad, int startMarker, int goalMarker, const std::string& goalRoad,
                 const std::string& type = "1");

}  // namespace fr::test
