// The real game killed (SIGKILL, as a phone kills an app from the recents list) while it saves
// a changing profile, again and again. After every kill the next launch must open the store
// without setting anything aside and find one whole save: the last one the game reported, or
// the one whose commit the kill just beat to the report, never a mixture of two.
//
// CI kills it a bounded number of times; FR_SAVE_CRASH_KILLS=1000 gives the nightly figure.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const std::string kGame = std::string(FR_BINARY_DIR) + "/src/app/farerush";

// The game in the save loop, its stdout on a pipe read line by line.
class Running {
 public:
  Running(const std::string& dataDir, const std::string& log) {
    int p[2];
    if (pipe(p) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(p[1], STDOUT_FILENO);
      close(p[0]);
      close(p[1]);
      std::freopen("/dev/null", "w", stderr);
      execl(kGame.c_str(), kGame.c_str(), "--save-loop", "100000000", "--data-dir", dataDir.c_str(), "--log",
            log.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(p[1]);
    in_ = fdopen(p[0], "r");
  }
  ~Running() {
    if (in_) std::fclose(in_);
  }
  bool started() const { return pid_ > 0 && in_; }
  // The next JSON line, or a null one when the game has gone.
  json Next() {
    char buf[4096];
    while (std::fgets(buf, sizeof buf, in_)) {
      json j = json::parse(buf, nullptr, false);
      if (!j.is_discarded()) return j;
    }
    return json();
  }
  // Kills it and returns whether it died of the kill (not on its own).
  bool Kill() {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
};

// The "loaded" line of a launch in the save loop with no saves of its own.
json LoadOnce(const std::string& dataDir, const std::string& log) {
  const std::string cmd = kGame + " --save-loop 0 --data-dir " + dataDir + " --log " + log + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return json();
  json found;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) {
    json j = json::parse(buf, nullptr, false);
    if (!j.is_discarded() && j.value("event", "") == "loaded") found = j;
  }
  pclose(p);
  return found;
}

int KillsWanted() {
  const char* env = std::getenv("FR_SAVE_CRASH_KILLS");
  return env && std::atoi(env) > 0 ? std::atoi(env) : 20;
}

}  // namespace

TEST(SaveCrashE2E, KilledWhileSavingTheProfileAlwaysKeepsOneWholeSave) {
  fr::test::TempDir dir;
  const std::string data = dir.Join("data");
  const std::string log = dir.Join("game.log");
  std::mt19937 rng(20261224);
  const int kills = KillsWanted();
  int lost = 0;   // kills that landed after a commit and before its report
  int mixed = 0;  // launches that found fields of two saves
  std::string firstMixture;
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    Running game(data, log);
    ASSERT_TRUE(game.started());
    const json loaded = game.Next();
    ASSERT_EQ(loaded.value("event", ""), "loaded") << loaded.dump();
    const int first = loaded.value("round", -1);
    // A few saves in, then the kill lands somewhere within the next save or two.
    const int target = first + 1 + static_cast<int>(rng() % 8);
    int last = first;
    while (last < target) {
      const json j = game.Next();
      ASSERT_EQ(j.value("event", ""), "saved") << "the game stopped saving: " << j.dump();
      last = j.value("round", -1);
    }
    usleep(static_cast<useconds_t>(rng() % 4000));
    ASSERT_TRUE(game.Kill()) << "the game ended on its own";
    for (json j = game.Next(); !j.is_null(); j = game.Next()) last = j.value("round", last);  // reports in the pipe

    const json after = LoadOnce(data, log);
    ASSERT_EQ(after.value("event", ""), "loaded") << "the next launch did not load";
    ASSERT_TRUE(after.value("storeOpen", false));
    ASSERT_FALSE(after.value("firstStart", true)) << "the profile was lost";
    const int round = after.value("round", -1);
    EXPECT_TRUE(round == last || round == last + 1) << "found save " << round << ", last reported " << last;
    if (!after.value("whole", false)) {
      if (mixed++ == 0) firstMixture = "after kill " + std::to_string(k) + ": " + after.value("mismatch", "");
    }
    lost += round == last + 1;
    for (const auto& e : fs::directory_iterator(data)) {
      ASSERT_EQ(e.path().filename().string().find(".broken-"), std::string::npos) << "set aside: " << e.path();
    }
  }
  EXPECT_EQ(mixed, 0) << "launches that found a mixture of two saves, the first " << firstMixture;
  std::ifstream logFile(log);
  std::stringstream text;
  text << logFile.rdbuf();
  EXPECT_EQ(text.str().find("unusable"), std::string::npos);
  std::printf("%d kills while saving: %d launches found a mixture of two saves; %d kills came between a save and "
              "its report\n",
              kills, mixed, lost);
}
