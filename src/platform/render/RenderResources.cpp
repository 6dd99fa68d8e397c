/*
 * Turns resource paths into file names and loads JSON through them. Resolve checks the path first,
 * then searches, and for a file that is merely missing still returns a name, so the caller's
 * failed open reports where it was expected.
 */
#include "platform/render/RenderResources.h"

#include <fstream>
#include <sstream>

#include "platform/Log.h"
#include "platform/scene/Resources.h"

namespace fr {

namespace {
std::string& RootDir() {
  static std::string root = "assets/Resources";
  return root;
}
}  // namespace

// Trailing slashes go because Resolve adds its own: "data//" becomes "data", but a lone "/" stays.
void RenderResources::SetRoot(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  RootDir() = std::move(dir);
}

const std::string& RenderResources::Root() { return RootDir(); }

std::string RenderResources::Resolve(const std::string& path) {
  if (path.empty()) return path;
  // Paths come from scene and template files: they stay inside the resource folders.
  std::string why;
  if (!Resources::IsSafePath(path, &why)) {
    Log::Error("refused resource path \"" + path + "\": " + why);
    return std::string();
  }
  if (auto found = Resources::Locate(path, "", &why)) return *found;
  // rfind with position 0 is a prefix test on the reason Locate gave.
  if (why.rfind("refused", 0) == 0) {  // a link out of the roots: not merely missing
    Log::Error(why);
    return std::string();
  }
  const auto& roots = Resources::Roots();
  return (roots.empty() ? RootDir() : roots.front()) + "/" + path;
}

std::optional<nlohmann::json> RenderResources::ReadJson(const std::string& path) {
  const std::string full = Resolve(path);
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    Log::Error("cannot open " + full);
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The false argument turns exceptions off; bad input yields a discarded value instead.
  auto j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded()) {
    Log::Error("malformed JSON in " + full);
    return std::nullopt;
  }
  return j;
}

}  // namespace fr
