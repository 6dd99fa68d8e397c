#pragma once
#include <functional>
#include <string>

namespace fr {

// Content the browser build fetches when it is first needed instead of before the first frame:
// one package per map (its scene file and its meshes), named after the map. The page learns
// which packages exist from a manifest that comes with the game's own files; a name it does not
// list is content that came with the game and is always ready. A package once in stays in the
// page's file system, at the paths the native build has them, so nothing else knows about it.
//
// Natively every name is ready and nothing is fetched.
//
// The scene that needs a package asks for it, polls it frame by frame (the game never blocks:
// the browser runs it as a per-frame callback) and shows the progress; a failed download stays
// failed until it is asked for again.
class WebPackages {
 public:
  enum class State { Ready, Fetching, Failed };
  struct Status {
    State state = State::Ready;
    float progress = 1;  // 0 to 1 while fetching
    std::string error;   // why, once failed
  };

  // Starts fetching `name` unless it is ready or under way; after a failure, starts again.
  static void Request(const std::string& name);
  static Status Get(const std::string& name);
  static bool IsReady(const std::string& name) { return Get(name).state == State::Ready; }
  static bool Failed(const std::string& name) { return Get(name).state == State::Failed; }
  // Whether `name` is a package the page can fetch (whatever its state); never natively.
  static bool Listed(const std::string& name);

  // The name for every package the manifest lists, taken together (a run that starts straight
  // on a stage): ready when all are, failed when one failed, else the share of all bytes in.
  static constexpr const char* kAll = "*";

  // Stands in for the page (tests): `request` is called for each Request, `status` answers Get
  // and Listed (a name whose status is not Ready is taken as listed). Empty functions put back
  // the build's own.
  struct Source {
    std::function<void(const std::string&)> request;
    std::function<Status(const std::string&)> status;
  };
  static void SetSourceForTests(Source source);
};

}  // namespace fr
