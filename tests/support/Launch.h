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

// Runs a program of this build (`program` relative to the build folder, such as
// "tools/mapgen/mapgen") with `args` (quote paths with Quote), keeping its standard output and
// standard error apart.
struct ToolRun {
  int code = -1;  // exit code, -1 when it did not exit normally
  std::string out, err;
};
ToolRun RunTool(const std::string& program, const std::string& args);
// `text` in single quotes for the shell (a quote inside is closed, escaped and reopened).
std::string Quote(const std::string& text);
// The JSON object lines of a run's output (a stage run's event stream), in order; other lines
// (the log) are left out.
std::vector<nlohmann::json> EventLines(const std::string& out);
// The lines of `events` whose "event" is `kind`, in order.
std::vector<nlohmann::json> EventsOf(const std::vector<nlohmann::json>& events, const std::string& kind);

}  // namespace fr::test
