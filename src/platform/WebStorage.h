#pragma once
#include <functional>
#include <string>

namespace fr {

// The data folder of the browser build, kept in the browser's storage (IndexedDB). The page's
// file system lives in memory: Mount loads what the storage holds into the folder before anything
// reads it, and every write of the settings store (and the page being hidden) copies the folder
// back. A storage that is refused or full (a private window, a quota) leaves the game playing
// from memory: the settings store then reports that its writes are not kept (Prefs::SetDurable),
// and the player is told once, as for a store whose file cannot be written. What the storage held
// before stays as it was.
//
// A native build's folder is on disk already: Mount calls `then` at once and Persist does nothing.
class WebStorage {
 public:
  // Mounts and loads the folder; `then` runs once that is done (also when the storage is refused).
  static void Mount(const std::string& dir, std::function<void()> then);
  // Copies the folder into the storage; one copy at a time, and one more after it when asked
  // again meanwhile.
  static void Persist();
  // The page is going away or out of sight: the store's pending changes are written and copied.
  static void PageHidden();
  // Whether the browser's storage holds the folder (false natively and when refused).
  static bool mounted();
};

}  // namespace fr
