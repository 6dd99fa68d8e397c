#pragma once

namespace fr {

// The start-up hook: every launch begins in the scene "LoadingScene", whatever scene the
// launcher had open, so the tables and the profile are always loaded first.
class StartManager {
 public:
  // Runs once per launch (later calls do nothing); loads "LoadingScene" at the end of the frame
  // unless it is already the active scene. True when it asked for the load.
  static bool Initialize();
  // For tests: the next Initialize runs again.
  static void ResetForTests();
};

}  // namespace fr
