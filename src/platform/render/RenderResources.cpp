#include "platform/render/RenderResources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Log.h"

namespace fr {

namespace {
std::string& RootDir() {
  static std::string root = [] {
    const char* env = std::getenv("FR_RESOURCES");
    return std::string(env && *env ? env : "assets/Resources");
  }();
  return root;
}
}  // namespace

void RenderResources::SetRoot(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  RootDir() = std::move(dir);
}

const std::string& RenderResources::Root() { return RootDir(); }

std::string RenderResources::Resolve(const std::string& path) {
  if (path.empty()) return path;
  if (path[0] == '/' || path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0) return path;
  return RootDir() + "/" + path;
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
  auto j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded()) {
    Log::Error("malformed JSON in " + full);
    return std::nullopt;
  }
  return j;
}

}  // namespace fr
