#pragma once
// Builds a scene document ({"objects": [...]}) through the game's own scene loader, as a scene
// file loads: every object and reference in place before any Awake. For tests that keep their
// scene in the test itself.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/scene/SceneLoader.h"

namespace fr::test {

struct LoadedScene {
  std::vector<GameObject*> roots;
  // What the loader reported and skipped, one line each.
  std::vector<std::string> problems;
  // Only the fields it could not set: unknown fields, bad values, unknown classes (a test of
  // references that lead nowhere on purpose still wants every field read).
  std::vector<std::string> fieldProblems() const {
    std::vector<std::string> out;
    for (const std::string& p : problems) {
      if (p.find("has no field") != std::string::npos || p.find("bad value") != std::string::npos ||
          p.find("unknown component class") != std::string::npos) {
        out.push_back(p);
      }
    }
    return out;
  }
};

inline LoadedScene LoadScene(const nlohmann::json& doc) {
  LoadedScene s;
  const std::string file = "test scene";
  const auto sink = Log::AddSink([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Error && line.find(file + ": ") != std::string::npos) s.problems.push_back(line);
  });
  SceneLoader loader(file);
  s.roots = loader.BuildScene(doc);
  loader.Finish();
  Log::RemoveSink(sink);
  return s;
}

}  // namespace fr::test
