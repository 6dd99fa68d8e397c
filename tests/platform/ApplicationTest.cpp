/*
 * Checks the process-wide application settings: folder paths with their defaults, the chosen
 * platform, and the hooks run at quit. The settings outlive a test, so the fixture resets paths
 * and platform after each one. Quit hooks are not reset there; the tests run or remove their own,
 * since the hooks capture local variables by reference.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Log.h"
#include "support/TempDir.h"

using namespace fr;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  // A null value unsets the variable for the scope. The old value is copied first because setenv
  // may invalidate the pointer from getenv. The name is kept as a bare pointer and must outlive
  // this object, while setenv copies the value, so a temporary string will do for that.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty optional means the variable was unset, which differs from set to an empty string and is
  // restored with unsetenv.
  std::optional<std::string> old_;
};

class ApplicationTest : public ::testing::Test {
 protected:
  // An empty string drops an override and brings the default back.
  void TearDown() override {
    Application::SetStreamingAssetsPath("");
    Application::SetDataPath("");
    Application::SetPersistentDataPath("");
    Application::SetDataFolderName("");
    Application::SetPlatform(RuntimePlatform::Desktop);
  }
};

}  // namespace

TEST_F(ApplicationTest, PathsFollowSettingsAndFallBackToDefaults) {
  const std::string defAssets = Application::streamingAssetsPath();
  EXPECT_EQ(fs::path(defAssets).filename(), "assets");
  EXPECT_TRUE(fs::path(defAssets).is_absolute());
  EXPECT_EQ(Application::dataPath(), fs::path(defAssets).parent_path().string());

  // The data path follows a moved streaming-assets folder until it is set itself.
  Application::SetStreamingAssetsPath("/opt/game/Data/StreamingAssets");
  EXPECT_EQ(Application::streamingAssetsPath(), "/opt/game/Data/StreamingAssets");
  EXPECT_EQ(Application::dataPath(), "/opt/game/Data");
  // With a trailing slash, std::filesystem's parent_path would give
  // "/opt/game/Data/StreamingAssets", so the separator has to be dropped before the parent is
  // taken.
  Application::SetStreamingAssetsPath("/opt/game/Data/StreamingAssets/");
  EXPECT_EQ(Application::dataPath(), "/opt/game/Data");
  Application::SetDataPath("/elsewhere");
  EXPECT_EQ(Application::dataPath(), "/elsewhere");

  // Both overrides must go: with only the first cleared, the data path would still be
  // "/elsewhere".
  Application::SetStreamingAssetsPath("");
  Application::SetDataPath("");
  EXPECT_EQ(Application::streamingAssetsPath(), defAssets);
  EXPECT_EQ(Application::dataPath(), fs::path(defAssets).parent_path().string());
}

TEST_F(ApplicationTest, PersistentDataPathIsPerUserAndMadeOnDemand) {
  test::TempDir tmp;
  {
    // Until the game names its folder, it is named after the executable.
    ScopedEnv xdg("XDG_DATA_HOME", tmp.Join("xdg").c_str());
    EXPECT_EQ(Application::dataFolderName(), fs::read_symlink("/proc/self/exe").filename().string());
    EXPECT_EQ(Application::persistentDataPath(), tmp.Join("xdg/" + Application::dataFolderName()));
    // The new name counts from the next call, although a path was already handed out under the old
    // one.
    Application::SetDataFolderName("somegame");
    EXPECT_EQ(Application::persistentDataPath(), tmp.Join("xdg/somegame"));
    EXPECT_TRUE(fs::is_directory(tmp.Join("xdg/somegame")));
  }
  {
    // A relative XDG_DATA_HOME is not valid and is ignored, like an unset one.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");
    ScopedEnv home("HOME", tmp.Join("home").c_str());
    EXPECT_EQ(Application::persistentDataPath(), tmp.Join("home/.local/share/somegame"));
    EXPECT_TRUE(fs::is_directory(tmp.Join("home/.local/share/somegame")));
  }
  // An explicit path is used as given, without the data folder name, and its missing parent
  // folders are made too.
  Application::SetPersistentDataPath(tmp.Join("set/deep/er"));
  EXPECT_EQ(Application::persistentDataPath(), tmp.Join("set/deep/er"));
  EXPECT_TRUE(fs::is_directory(tmp.Join("set/deep/er")));
}

TEST_F(ApplicationTest, PlatformCanBeChosenForTests) {
  EXPECT_EQ(Application::platform(), RuntimePlatform::Desktop);
  Application::SetPlatform(RuntimePlatform::Android);
  EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
  Application::SetPlatform(RuntimePlatform::IPhone);
  EXPECT_EQ(Application::platform(), RuntimePlatform::IPhone);
}

TEST_F(ApplicationTest, QuitHooksRunOnceInOrder) {
  std::vector<std::string> ran;
  // Registered first but expected last: the order value outranks registration, which only decides
  // between hooks of equal order.
  Application::AddQuitHook([&] { ran.push_back("store"); }, Application::kLateQuitOrder);
  Application::AddQuitHook([&] { ran.push_back("game1"); });
  const int removed = Application::AddQuitHook([&] { ran.push_back("removed"); });
  Application::AddQuitHook([&] { ran.push_back("game2"); });
  Application::RemoveQuitHook(removed);

  EXPECT_TRUE(ran.empty());
  Application::RunQuitHooks();
  EXPECT_EQ(ran, (std::vector<std::string>{"game1", "game2", "store"}));

  // The first run used the hooks up, so a second one finds nothing to do.
  ran.clear();
  Application::RunQuitHooks();
  EXPECT_TRUE(ran.empty());
}

TEST_F(ApplicationTest, QuitHooksSurviveEachOther) {
  std::vector<std::string> ran;
  LogCapture log;
  // Captured by reference because the first hook is registered before the id it removes exists;
  // the id is filled in below, before the hooks run.
  int later = 0;
  Application::AddQuitHook([&] {
    ran.push_back("first");
    Application::RemoveQuitHook(later);  // obeyed although the quit is under way
    Application::AddQuitHook([&] { ran.push_back("added while quitting"); });
  });
  Application::AddQuitHook([&] {
    ran.push_back("throws");
    throw std::runtime_error("disk gone");
  });
  later = Application::AddQuitHook([&] { ran.push_back("later"); });
  Application::AddQuitHook([&] { ran.push_back("flush"); }, Application::kLateQuitOrder);

  Application::RunQuitHooks();
  // "later" is missing because the first hook removed it, and the hook added during the run has to
  // wait. The exception ends only its own hook: it is logged, and "flush" still runs.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "throws", "flush"}));
  EXPECT_TRUE(log.Contains("disk gone"));

  // The waiting hook runs now, which also uses it up before the local vector it refers to is gone.
  ran.clear();
  Application::RunQuitHooks();
  EXPECT_EQ(ran, (std::vector<std::string>{"added while quitting"}));
}

TEST_F(ApplicationTest, QuitOnlyAsks) {
  bool ran = false;
  const int id = Application::AddQuitHook([&] { ran = true; });
  Application::Quit();
  EXPECT_TRUE(Application::isQuitRequested());
  EXPECT_FALSE(ran);  // the main loop runs the hooks when it ends
  // The hook did not run and so is still registered; left there, it would refer to a dead local in
  // a later run.
  Application::RemoveQuitHook(id);
}
