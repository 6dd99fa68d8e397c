// Runs the mapgen program on a small fixture map list: the same seed gives the same bytes, the
// checker passes what the generator writes, and it catches the faults the game's code would
// trip over when they are put into a generated map by hand.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include "support/Launch.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace fr {
namespace {

using RunResult = fr::test::ToolRun;

// Drives the mapgen program as a separate process and judges it by exit code, output text and the
// files it leaves. The suite generates one good map tree, "a", under a temporary directory, and
// the tests compare it, check it or copy it. The fault test edits a copy's scene as JSON, with
// Find and Comp picking out the part to change, or deletes one of its files, and then expects the
// checker's message. Tree "a" must therefore stay as generated, whatever order the tests run in.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

json ReadJson(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return json::parse(in);
}

// The stream closes when the function returns, so the text is complete on disk before a checker
// process opens it.
void WriteJson(const fs::path& p, const json& j) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << j.dump();
}

// Keys are paths relative to the root, so trees generated into different directories can be
// matched name by name. Directories themselves are not recorded, so an empty one goes unnoticed.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadText(e.path());
  }
  return files;
}

// The object at "A/B/C" in a scene document.
json* Find(json& scene, const std::string& path) {
  json* list = &scene["objects"];
  json* cur = nullptr;
  size_t start = 0;
  // Takes one path part per round. For "Road Network/Roads/road_2" the parts start at 0, 13 and
  // 19, and the last has no slash after it, which ends the search.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    cur = nullptr;
    for (json& o : *list) {
      // The loop runs on after a match, so among siblings of the same name the last one is taken.
      if (o.value("name", "") == part) cur = &o;
    }
    // Null when a part has no match, otherwise the object for the last part.
    if (!cur || slash == std::string::npos) return cur;
    // An object without "children" gains a null member here; looping over null does nothing, so
    // the next part is simply not found.
    list = &(*cur)["children"];
    start = slash + 1;
  }
  return cur;
}

// Returns a reference into the scene, so an assignment through it changes the document. When the
// type is missing the test is marked failed but goes on, and the static null value gives the
// caller something valid to refer to.
json& Comp(json& obj, const std::string& type) {
  for (json& c : obj["components"]) {
    if (c["type"] == type) return c;
  }
  ADD_FAILURE() << "no " << type;
  static json none;
  return none;
}

class MapGenToolTest : public ::testing::Test {
 protected:
  // Runs once, ahead of the suite's tests. The process id in the directory name keeps test
  // processes running at the same time apart, and the removal clears what an earlier process with
  // the same id may have left.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("fr_mapgen_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    RunResult r = Run("--quiet --png " + Quote(dir_ / "pics") + " " + Quote(MapList()) + " " + Quote(dir_ / "a"));
    ASSERT_EQ(r.code, 0) << r.err;
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static std::string Quote(const fs::path& p) { return fr::test::Quote(p.string()); }
  static fs::path MapList() { return fs::path(FR_FIXTURES_DIR) / "maps/town.json"; }
  static fs::path Scene(const fs::path& root) { return root / "Scenes/test_town.json"; }

  static RunResult Run(const std::string& args) { return fr::test::RunTool("tools/mapgen/mapgen", args); }
  static RunResult Check(const fs::path& root) { return Run("--check " + Quote(MapList()) + " " + Quote(root)); }

  static fs::path dir_;
};

fs::path MapGenToolTest::dir_;

TEST_F(MapGenToolTest, TheSameSeedGivesTheSameFilesAndAnotherSeedAnotherMap) {
  RunResult r = Run("--quiet " + Quote(MapList()) + " " + Quote(dir_ / "b"));
  ASSERT_EQ(r.code, 0) << r.err;
  const auto a = Tree(dir_ / "a"), b = Tree(dir_ / "b");
  // Equal counts, together with finding each name of "a" in "b", prove that both trees hold the
  // same set of files.
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    ASSERT_NE(it, b.end()) << name;
    // Compared inside EXPECT_TRUE so that a failure prints the file name and not the whole
    // contents of both files.
    EXPECT_TRUE(it->second == bytes) << name << " differs between two runs";
  }
  r = Run("--quiet --seed 78 " + Quote(MapList()) + " " + Quote(dir_ / "c"));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(ReadText(Scene(dir_ / "a")), ReadText(Scene(dir_ / "c")));
  EXPECT_TRUE(fs::exists(dir_ / "pics/test_town.png"));
  // A PNG file opens with one non-text byte followed by the letters PNG, hence the three
  // characters from index 1.
  EXPECT_EQ(ReadText(dir_ / "pics/test_town.png").substr(1, 3), "PNG");
}

TEST_F(MapGenToolTest, TheCheckerPassesWhatTheGeneratorWrites) {
  RunResult r = Check(dir_ / "a");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("check out"), std::string::npos) << r.out;
  // Every passage lands on a road, the corners' included: nothing to note.
  EXPECT_EQ(r.out.find("leads into open arm"), std::string::npos) << r.out;
}

TEST_F(MapGenToolTest, TheCheckerCatchesFaultsPutIntoAMap) {
  struct Case {
    const char* what;
    std::function<void(json& scene, const fs::path& root)> spoil;
    const char* expect;
  };
  // Each expected text is a part of the checker's message, searched for as a substring. The
  // spoiled values sit just past a rule where there is a number: width 36 against a limit of 35, 5
  // waypoints against a minimum of 8.
  const Case cases[] = {
      {"a road over 35 wide", [](json& s, const fs::path&) { Comp(*Find(s, "Road Network/Roads/road_2"), "Road")["roadWidth"] = 36; },
       "road road_2: width 36.00 outside (3, 35]"},
      {"one edge point short",
       [](json& s, const fs::path&) { Comp(*Find(s, "Road Network/Roads/road_4"), "Road")["rightPoints"].erase(0); },
       "road road_4: center/left/right counts differ"},
      {"the four-way crossing's turn arms swapped",
       [](json& s, const fs::path&) {
         json& arms = Comp(*Find(s, "Road Network/Connection Objects/Crossing_1_1"), "Crossing")["arms"];
         std::swap(arms[2], arms[3]);
       },
       "Crossing_1_1: arriving on arm 0, arm 2 must be the left turn"},
      {"a T crossing's through street reversed",
       [](json& s, const fs::path&) {
         json& arms = Comp(*Find(s, "Road Network/Connection Objects/Crossing_1_0"), "Crossing")["arms"];
         std::swap(arms[0], arms[1]);
       },
       "Crossing_1_0: arriving on arm 0, the stem (arm 3) must be the right turn"},
      {"a corner's turn on the wrong side",
       [](json& s, const fs::path&) {
         json& arms = Comp(*Find(s, "Road Network/Connection Objects/Crossing_2_2"), "Crossing")["arms"];
         std::swap(arms[2], arms[3]);
       },
       "Crossing_2_2: at a corner, arm"},
      {"a corner written as a straight passage",
       [](json& s, const fs::path&) {
         json& arms = Comp(*Find(s, "Road Network/Connection Objects/Crossing_2_2"), "Crossing")["arms"];
         // The corner's second road may sit on arm 2 or arm 3. Whichever holds it is swapped with
         // arm 1, so the bend ends up on the pair of arms that must face each other.
         if (arms[2].contains("road") && !arms[2]["road"].is_null()) std::swap(arms[1], arms[2]);
         else std::swap(arms[1], arms[3]);
       },
       "Crossing_2_2: two roads on arms 0 and 1 must face each other"},
      {"a road lifted off the ground",
       [](json& s, const fs::path&) {
         json& road = Comp(*Find(s, "Road Network/Roads/road_5"), "Road");
         // All three lines rise by the same 1.0 in y, so point counts and road width still agree
         // and the height is what is wrong.
         for (const char* k : {"centerPoints", "leftPoints", "rightPoints"})
           for (json& p : road[k]) p[1] = p[1].get<double>() + 1.0;
       },
       "road road_5 point"},
      {"a car line cut short",
       [](json& s, const fs::path&) {
         json& wps = (*Find(s, "TrafficLines/npccar_02"))["children"];
         // Keeps waypoints 0 to 4, which is the count of 5 in the expected message.
         wps.erase(wps.begin() + 5, wps.end());
       },
       "npccar_02 has 5 waypoints, fewer than 8"},
      {"a start marker moved across the road",
       [](json& s, const fs::path&) {
         json& m = *Find(s, "Markers/StartMarkers/start_1");
         // Index 2 is z, so the marker is mirrored across z = 0 while its x and height stay.
         m["position"][2] = -m["position"][2].get<double>();
       },
       "start marker 1 is on the left side of road_0"},
      {"a template gone",
       [](json&, const fs::path& root) { fs::remove(root / "Prefabs/Peo/Woman02.json"); },
       "templates: no template Prefabs/Peo/Woman02"},
      {"a mesh gone",
       [](json&, const fs::path& root) { fs::remove(root / "Meshes/Props/GoalRing.frmesh"); },
       "mesh Meshes/Props/GoalRing.frmesh does not resolve"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path root = dir_ / ("case" + std::to_string(++n));
    // The fault goes into a full copy of its own, so cases cannot affect each other or the shared
    // tree "a".
    fs::copy(dir_ / "a", root, fs::copy_options::recursive);
    json scene = ReadJson(Scene(root));
    // Scene faults change the JSON in memory and reach the disk with the write below; the template
    // and mesh cases delete a file under root and leave the scene as it was.
    c.spoil(scene, root);
    WriteJson(Scene(root), scene);
    RunResult r = Check(root);
    // Exactly 1 is expected, the same code the refused map list gives, and the message must be on
    // the error stream.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
    fs::remove_all(root);
  }
}

TEST_F(MapGenToolTest, RefusesAMapListThatBreaksItsOwnRules) {
  json list = ReadJson(MapList());
  // Road names must follow their place in the list, so index 3 has to be called road_3.
  list["maps"][0]["roads"][3]["name"] = "road_x";
  WriteJson(dir_ / "bad.json", list);
  RunResult r = Run(Quote(dir_ / "bad.json") + " " + Quote(dir_ / "never"));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("road 3 must be road_3"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "never")) << "nothing is written for a bad list";
}

}  // namespace
}  // namespace fr
