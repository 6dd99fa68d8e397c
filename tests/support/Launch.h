#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fr::test {

// Runs the built game executable with the given arguments, as a player or a script would.
struct Outcome {
  int code = -1;    // exit code, -1 when it did not exit normally
  std::string out;  // stdout and stderr together
};
Outcome Launch(const std::string& args);
// The JSON object lines of a run's output (a stage run's event stream), in order; other lines
// (the log) are left out.
std::vector<nlohmann::json> EventLines(const std::string& out);

}  // namespace fr::test
