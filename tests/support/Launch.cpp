#include "support/Launch.h"

#include <array>
#include <cstdio>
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

}  // namespace fr::test
