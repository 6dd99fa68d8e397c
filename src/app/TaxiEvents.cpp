/*
 * Compares the taxi's current state, road and drift with the values last told and emits a line on
 * a difference. New values are stored before the emit, so the accessors already agree with the
 * line being written.
 */
#include "app/TaxiEvents.h"

#include "app/StageTrace.h"
#include "driving/PlayerDrive.h"
#include "driving/TaxiEngine.h"
#include "platform/roads/Road.h"

namespace fr {

void TaxiEvents::State(const PlayerDrive& drive) {
  // state_ starts at a default the taxi may really be in, so stateTold_ forces the first line.
  if (stateTold_ && drive.taxiState == state_) return;
  stateTold_ = true;
  state_ = drive.taxiState;
  emit_({{"event", "state"}, {"state", StageTrace::StateName(drive.taxiState)}});
}

void TaxiEvents::Road(const PlayerDrive& drive, const TaxiEngine& engine) {
  const fr::Road* r = drive.roadInfo.theRoad.get();
  const std::string name = r ? r->roadName() : "";
  if (name == road_ && engine.isReverse == reverse_ && engine.curve == lane_) return;
  road_ = name;
  reverse_ = engine.isReverse;
  lane_ = engine.curve;
  emit_({{"event", "road"}, {"road", road_}, {"reverse", reverse_}, {"lane", lane_}});
}

void TaxiEvents::Drift(const PlayerDrive& drive, const TaxiEngine& engine) {
  const bool dr = drive.isDrift || engine.drifAngle != 0.0f;
  if (dr == drifting_) return;
  drifting_ = dr;
  emit_({{"event", dr ? "driftStart" : "driftEnd"}});
}

}  // namespace fr
