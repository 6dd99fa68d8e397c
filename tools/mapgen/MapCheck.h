#pragma once
#include <memory>
#include <string>
#include <vector>

#include "MapDesc.h"
#include "SceneDoc.h"

namespace fr {
class ConfigStage;
class ConfigNpcLine;
class ConfigCar;
}  // namespace fr

namespace fr::mapgen {

// Checks generated maps and templates, read back from the resource folders (found the way the
// game finds resources), against what the game's code relies on:
//   roads: equal point counts, at least 3 points about 3 apart, widths over 3 and at most 35
//          (8 a lane plus 3), left and right edges level with the centre and on their sides,
//          ends at their crossings;
//   crossings: arms in the road manager's order, from the geometry (0 faces 1, 2 faces 3,
//          arriving on 0 a left turn leads to 2); every arrival and drift replayed through the
//          road manager's turn tables leads onto a road, turning the way it is called (grid
//          corners: see RoadLayout; a drift against a corner's bend leads into its open arm,
//          which is reported as a note);
//   the ground under every road point, at the road's height;
//   markers, lines, ramps, road works, tutorial markers and named objects; with the stage and
//   line tables, every stage's roads and markers and every configured line;
//   every template, mesh, material and clip path resolvable.
// Each Check returns the number of problems and adds a line per problem (and per note) to the
// report.
class MapCheck {
 public:
  MapCheck(std::vector<std::string> roots, std::string configDir);
  ~MapCheck();

  int Check(const MapDesc& map);
  int CheckTemplates();
  const std::vector<std::string>& report() const { return report_; }
  int notes() const { return notes_; }

 private:
  struct Ctx;
  void Problem(Ctx& c, const std::string& what);
  void Note(const std::string& what);
  bool Locate(const std::string& path, const std::string& ext, std::string* file = nullptr) const;
  void CheckRoads(Ctx& c);
  void CheckCrossings(Ctx& c);
  void CheckGround(Ctx& c);
  void CheckStageObjects(Ctx& c);
  void CheckTables(Ctx& c);
  void CheckResources(Ctx& c);
  void LoadTables();

  std::vector<std::string> roots_;
  std::string configDir_;
  std::vector<std::string> report_;
  int notes_ = 0;
  bool tablesLoaded_ = false;
  std::vector<std::shared_ptr<ConfigStage>> stages_;
  std::vector<std::shared_ptr<ConfigNpcLine>> lines_;
  std::vector<std::shared_ptr<ConfigCar>> cars_;
  int templateProblems_ = 0;
};

}  // namespace fr::mapgen
