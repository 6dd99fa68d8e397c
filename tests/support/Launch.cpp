#include "support/Launch.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <sys/wait.h>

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

std::vector<nlohmann::json> EventLines(const std::string& out) {
  std::vector<nlohmann::json> ev;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '{') continue;
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.is_object()) ev.push_back(std::move(j));
  }
  return ev;
}

}  // namespace fr::test
