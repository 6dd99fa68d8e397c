#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fr::mapgen {

class SceneDoc;

// Checks the object templates the game instantiates by path (found the way the game finds
// resources): the taxis of every car model, the traffic and parked cars, pedestrians,
// passengers and coins, with the tags, names, components and child paths the game's code
// looks for, and every resource and reference inside them.
class TemplateCheck {
 public:
  // `models`: the car table's model values (KnematicCar<model>); "1" is always checked.
  int Run(const std::vector<std::string>& models);
  const std::vector<std::string>& report() const { return report_; }
  int notes() const { return notes_; }

  // Resource paths named by an object's components (meshes, materials, clips, textures,
  // templates) that do not resolve, one text each.
  static std::vector<std::string> MissingResources(const nlohmann::json& obj);

 private:
  bool Load(const std::string& path, SceneDoc& doc);
  void Problem(const std::string& what);
  void Taxi(const std::string& path, const SceneDoc& doc);
  void Refs(const std::string& path, const SceneDoc& doc);

  std::vector<std::string> report_;
  int problems_ = 0;
  int notes_ = 0;
};

}  // namespace fr::mapgen
