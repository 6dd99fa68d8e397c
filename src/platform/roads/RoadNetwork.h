#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

template <class T>
class Reflector;
class Crossing;
class Road;

// The road network of a map scene: a component on the network's root object (in map scenes,
// "Road Network") that indexes every road and crossing below it.
//
// Indexing checks the data and leaves out, with a log line naming the object:
//   - roads whose center, left and right point lists differ in count, that have fewer than 3
//     points, that are 3 units wide or less or wider than 35, or that hold non-finite points;
//   - roads whose name another road already has (the first one keeps it);
//   - crossings with more than 4 arms.
// Links into what was left out are cut: an arm to a refused road becomes an open arm, a road's
// end at a refused crossing becomes a dead end. Shorter arm lists are padded with open arms.
class RoadNetwork : public Component {
 public:
  // The network of the loaded scenes: the first active one found. Indexes it if it has not
  // indexed yet. Null when the scene has none.
  static RoadNetwork* Open();

  void Awake() override;
  // Builds the index again from the objects below the network.
  void Index();
  bool indexed() const { return indexed_; }

  Road* FindRoad(std::string_view name) const;
  std::vector<Road*> roads() const;
  std::vector<Crossing*> crossings() const;

  // Build mode is for tools that edit roads while a scene runs; Restore indexes the edited
  // network again and leaves build mode.
  bool inBuildMode() const { return buildMode_; }
  void BeginBuild() { buildMode_ = true; }
  void Restore();

  static void Reflect(Reflector<RoadNetwork>& r);

 private:
  std::vector<Ref<Road>> roads_;
  std::vector<Ref<Crossing>> crossings_;
  std::unordered_map<std::string, Ref<Road>> byName_;
  bool indexed_ = false;
  bool buildMode_ = false;
};

}  // namespace fr
