/*
 * Runs built programs through the shell and turns their output into values a test can check.
 * Launch reads one merged stream from a pipe, while RunTool sends the two streams to temporary
 * files and reads them back. EventLines parses the JSON lines of such text and EventsOf narrows
 * them to one kind. Arguments reach the shell as given.
 */
#include "support/Launch.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fr::test {

Outcome Launch(const std::string& args) {
  const std::string cmd = std::string(FR_BINARY_DIR) + "/src/app/farerush " + args + " 2>&1";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Quote(const std::string& text) {
  std::string q = "'";
  // For example, it's becomes 'it'\''s', which the shell reads back as one word.
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

namespace {
std::string TakeText(const std::filesystem::path& p) {
  std::string text;
  {
    // The inner block closes the stream before the file is removed; a file that cannot be opened
    // gives empty text.
    std::ifstream in(p, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::error_code ec;
  std::filesystem::remove(p, ec);
  return text;
}
}  // namespace

ToolRun RunTool(const std::string& program, const std::string& args) {
  static std::atomic<int> runs{0};
  // The process id separates test processes running side by side, and the atomic counter separates
  // calls within one process.
  const std::string stem = "fr_tool_" + std::to_string(::getpid()) + "_" + std::to_string(runs++);
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::filesystem::path out = dir / (stem + ".out"), err = dir / (stem + ".err");
  const std::string cmd = Quote(std::string(FR_BINARY_DIR) + "/" + program) + " " + args + " >" + Quote(out.string()) +
                          " 2>" + Quote(err.string());
  const int rc = std::system(cmd.c_str());
  ToolRun r;
  r.code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = TakeText(out);
  r.err = TakeText(err);
  return r;
}

std::vector<nlohmann::json> EventLines(const std::string& out) {
  std::vector<nlohmann::json> ev;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '{') continue;
    // Passing false turns parse exceptions off, so a log line that merely starts with a brace
    // comes back discarded and is skipped.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.is_object()) ev.push_back(std::move(j));
  }
  return ev;
}

std::vector<nlohmann::json> EventsOf(const std::vector<nlohmann::json>& events, const std::string& kind) {
  std::vector<nlohmann::json> out;
  for (const auto& e : events) {
    if (e.is_object() && e.value("event", "") == kind) out.push_back(e);
  }
  return out;
}

}  // namespace fr::test
