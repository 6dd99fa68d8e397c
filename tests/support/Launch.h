#pragma once
#include <string>

namespace fr::test {

// Runs the built game executable with the given arguments, as a player or a script would.
struct Outcome {
  int code = -1;    // exit code, -1 when it did not exit normally
  std::string out;  // stdout and stderr together
};
Outcome Launch(const std::string& args);

}  // namespace fr::test
