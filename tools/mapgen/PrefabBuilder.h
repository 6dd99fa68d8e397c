#pragma once
#include <string>
#include <vector>

#include "CharacterModels.h"
#include "OutputSet.h"
#include "VehicleModels.h"

namespace fr::mapgen {

// The object templates the game instantiates by resource path: the player's taxis (one per car
// model of the car table), traffic cars and buses, parked cars, pedestrians, passengers and the
// coin; with their meshes and animation clips.
class PrefabBuilder {
 public:
  explicit PrefabBuilder(OutputSet& out) : out_(out) {}
  void Build();

  // Resource paths of every template written (for the checks and the report).
  const std::vector<std::string>& templates() const { return templates_; }
  static std::vector<std::string> TaxiModels() { return {"1", "2", "3", "4"}; }

 private:
  json Taxi(int model);
  json TrafficCar(int n);
  json ParkedCar(int n);
  json Pedestrian(const std::string& name, const PersonLook& look);
  json Passenger(int n);
  json Coin();
  json Person(const std::string& name, const std::string& meshDir, const PersonLook& look, bool seated);
  std::vector<std::string> Clips(const std::string& dir, const std::vector<Clip>& clips);
  void Template(const std::string& path, const json& root);

  OutputSet& out_;
  std::vector<std::string> templates_;
  std::vector<std::string> driverClips_, passengerClips_, peopleClips_;
};

}  // namespace fr::mapgen
