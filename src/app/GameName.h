#pragma once

namespace fr {

// What the engine is told the game is called: the window's title, and the name of the per-user
// folder that holds the settings store and the log (renaming it would lose every player's saves).
inline constexpr const char* kGameTitle = "Fare Rush";
inline constexpr const char* kDataFolderName = "farerush";

}  // namespace fr
