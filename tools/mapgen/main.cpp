// mapgen: the map generator.
//   mapgen [--only NAME] [--seed N] [--png DIR] [--quiet] MAPS.json OUTROOT
//       writes every map of the map list (or one) as a scene with its meshes, the object
//       templates and the shared props into the resource folder OUTROOT, and a top-down picture
//       of each map into DIR.
//   mapgen --check [--only NAME] [--config DIR] MAPS.json ROOT...
//       checks the generated maps and templates under the resource folders ROOT... against
//       what the game's code relies on (and, with --config, against the stage table).
// Exit status 1 on any error (nothing is written then), 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MapCheck.h"
#include "MapDesc.h"
#include "MapGenerator.h"
#include "MapImage.h"
#include "OutputSet.h"
#include "PrefabBuilder.h"
#include "PropModels.h"

using namespace fr::mapgen;

namespace {
int Usage() {
  std::fprintf(stderr,
               "usage: mapgen [--only NAME] [--seed N] [--png DIR] [--quiet] MAPS.json OUTROOT\n"
               "       mapgen --check [--only NAME] [--config DIR] MAPS.json ROOT...\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  bool check = false, quiet = false;
  std::string only, pngDir, configDir;
  bool seedGiven = false;
  unsigned long long seed = 0;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (a == "--check") {
      check = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--only") {
      if (!value(only)) return Usage();
    } else if (a == "--png") {
      if (!value(pngDir)) return Usage();
    } else if (a == "--config") {
      if (!value(configDir)) return Usage();
    } else if (a == "--seed") {
      std::string s;
      if (!value(s)) return Usage();
      char* end = nullptr;
      seed = std::strtoull(s.c_str(), &end, 10);
      if (!end || *end) return Usage();
      seedGiven = true;
    } else if (a.rfind("--", 0) == 0) {
      return Usage();
    } else {
      args.push_back(a);
    }
  }
  if (args.size() < 2 || (!check && args.size() != 2)) return Usage();

  std::vector<MapDesc> maps;
  std::string error;
  if (!LoadMapList(args[0], maps, error)) {
    std::fprintf(stderr, "mapgen: %s\n", error.c_str());
    return 1;
  }
  if (!only.empty()) {
    std::vector<MapDesc> one;
    for (const MapDesc& m : maps) {
      if (m.name == only) one.push_back(m);
    }
    if (one.empty()) {
      std::fprintf(stderr, "mapgen: no map %s in %s\n", only.c_str(), args[0].c_str());
      return 1;
    }
    maps = std::move(one);
  }

  if (check) {
    MapCheck checker(std::vector<std::string>(args.begin() + 1, args.end()), configDir);
    int problems = 0;
    for (const MapDesc& m : maps) problems += checker.Check(m);
    problems += checker.CheckTemplates();
    for (const std::string& line : checker.report()) std::fprintf(problems ? stderr : stdout, "%s\n", line.c_str());
    if (problems) {
      std::fprintf(stderr, "mapgen: %d problem(s)\n", problems);
      return 1;
    }
    if (!quiet) std::printf("mapgen: %zu map(s) and the templates check out\n", maps.size());
    return 0;
  }

  OutputSet out;
  AddSharedProps(out);
  PrefabBuilder prefabs(out);
  prefabs.Build();
  std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures;
  for (MapDesc& m : maps) {
    if (seedGiven) m.seed = seed;
    MapGenerator gen(m);
    gen.Generate(out);
    const MapStats& s = gen.stats();
    if (!quiet) {
      std::printf("%s: ground %zu triangles, scenery %zu triangles (%d buildings), %zu static meshes, scene %zu KB, meshes %zu KB\n",
                  m.name.c_str(), s.groundTriangles, s.cityTriangles + s.waterTriangles, s.buildings, s.staticMeshes,
                  s.sceneBytes / 1024, s.meshBytes / 1024);
    }
    if (!pngDir.empty()) pictures.push_back({pngDir + "/" + m.name + ".png", DrawMap(gen)});
  }
  if (!out.WriteAll(args[1], error)) {
    std::fprintf(stderr, "mapgen: %s\n", error.c_str());
    return 1;
  }
  for (const auto& [path, png] : pictures) {
    if (png.empty() || !WriteText(path, std::string(png.begin(), png.end()), error)) {
      std::fprintf(stderr, "mapgen: cannot write the picture %s %s\n", path.c_str(), error.c_str());
      return 1;
    }
  }
  if (!quiet) std::printf("mapgen: %zu files, %zu templates\n", out.files().size(), prefabs.templates().size());
  return 0;
}
