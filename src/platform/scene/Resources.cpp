/*
 * Finds resource files under a list of roots, caches them as parsed JSON and prefabs, and builds
 * game objects from prefabs or from live originals. A load checks the path's text, tries the roots
 * in order, checks where the file really lies, then parses it. Both kinds of Instantiate end in
 * one Build helper, which runs a SceneLoader. The roots and both caches are shared by the whole
 * program.
 */
#include "platform/scene/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneLoader.h"

namespace fr {

namespace {
// Both maps are keyed by the resource path as the caller gave it, without root or extension.
// Shared pointers let a caller go on using a document after the cache drops it.
struct Cache {
  std::vector<std::string> roots;
  std::map<std::string, std::shared_ptr<const nlohmann::json>> json;
  std::map<std::string, std::shared_ptr<const Prefab>> prefabs;
};
Cache& C() {
  static Cache c;
  return c;
}

// Whether the file, with every symbolic link resolved, lies inside one of the roots.
bool InsideRoots(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path real = fs::canonical(file, ec);
  // A path that cannot be resolved counts as outside.
  if (ec) return false;
  for (const auto& root : C().roots) {
    const fs::path base = fs::canonical(root, ec);
    if (ec) continue;
    // Component by component, so that "/res" does not hold "/res-other/x".
    auto b = base.begin(), r = real.begin();
    while (b != base.end() && r != real.end() && *b == *r) ++b, ++r;
    // The whole root must match and something must remain. With root "/res", "/res/a.json" leaves
    // "a.json" and passes, while "/res" itself leaves nothing and fails.
    if (b == base.end() && r != real.end()) return true;
  }
  return false;
}
}  // namespace

void Resources::SetRoots(std::vector<std::string> roots) {
  C().roots = std::move(roots);
  // Cache keys do not name a root, so entries found under the old roots would otherwise still be
  // returned.
  UnloadUnused();
}

void Resources::AddRoot(const std::string& root) {
  for (auto& r : C().roots) {
    if (r == root) return;
  }
  // A new root goes last and so has the lowest priority. Cached entries stay right, because the
  // earlier roots still win.
  C().roots.push_back(root);
}

const std::vector<std::string>& Resources::Roots() { return C().roots; }

// Judges the text alone and never touches the disk. On refusal, why receives the reason if it is
// not null.
bool Resources::IsSafePath(const std::string& path, std::string* why) {
  auto fail = [&](const char* w) {
    if (why) *why = w;
    return false;
  };
  if (path.empty()) return fail("empty path");
  if (path.find('\0') != std::string::npos) return fail("NUL byte in path");
  if (path.find('\\') != std::string::npos) return fail("backslash in path");
  if (path[0] == '/' || (path.size() > 1 && path[1] == ':')) return fail("absolute path");
  std::string_view rest(path);
  while (!rest.empty()) {
    size_t s = rest.find('/');
    std::string_view part = rest.substr(0, s);
    // Whole segments are compared: "a/../b" is refused at its second segment, while "a..b" passes.
    if (part == "..") return fail("\"..\" in path");
    if (part.empty()) return fail("empty path segment");
    if (s == std::string_view::npos) break;
    rest = rest.substr(s + 1);
  }
  return true;
}

std::optional<std::string> Resources::Locate(const std::string& path, const std::string& ext, std::string* error) {
  std::string why;
  if (!IsSafePath(path, &why)) {
    if (error) *error = "refused resource path \"" + path + "\": " + why;
    return std::nullopt;
  }
  // The first root holding a regular file of that name wins. If that file resolves outside the
  // roots, the search ends with an error instead of trying the next root.
  for (const auto& root : C().roots) {
    std::filesystem::path p = std::filesystem::path(root) / (path + ext);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) continue;
    // A symbolic link inside a root may lead anywhere: what counts is where the file really is.
    if (!InsideRoots(p)) {
      if (error) *error = "refused resource path \"" + path + "\": " + p.string() + " leads outside the resource roots";
      return std::nullopt;
    }
    return p.string();
  }
  if (error) *error = "no resource \"" + path + "\"";
  return std::nullopt;
}

bool Resources::ReadFile(const std::string& file, std::string& out, std::string* error) {
  // Binary mode keeps the bytes as they are, with no newline translation. An empty file gives an
  // empty string and still counts as success.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + file;
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Only successes are cached. A missing or broken file is looked up and logged again on each call,
// so one that appears later is picked up.
std::shared_ptr<const nlohmann::json> Resources::LoadJson(const std::string& path) {
  auto& c = C();
  if (auto it = c.json.find(path); it != c.json.end()) return it->second;
  std::string error;
  auto file = Locate(path, ".json", &error);
  if (!file) {
    Log::Error("Resources: " + error);
    return nullptr;
  }
  std::string text;
  if (!ReadFile(*file, text, &error)) {
    Log::Error("Resources: " + error);
    return nullptr;
  }
  // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    Log::Error("Resources: " + *file + " is not valid JSON");
    return nullptr;
  }
  auto shared = std::make_shared<const nlohmann::json>(std::move(doc));
  c.json[path] = shared;
  return shared;
}

std::shared_ptr<const Prefab> Resources::LoadPrefab(const std::string& path) {
  auto& c = C();
  if (auto it = c.prefabs.find(path); it != c.prefabs.end()) return it->second;
  auto doc = LoadJson(path);
  if (!doc) return nullptr;
  if (!doc->is_object()) {
    Log::Error("Resources: template " + path + " must be a JSON object");
    return nullptr;
  }
  // A template file is the object itself, or {"root": {...}}.
  const nlohmann::json& root = doc->contains("root") ? (*doc)["root"] : *doc;
  auto prefab = std::make_shared<const Prefab>(path, root);
  c.prefabs[path] = prefab;
  return prefab;
}

// Drops every cached entry, used or not. Documents and prefabs that callers still hold stay alive
// through their shared pointers.
void Resources::UnloadUnused() {
  C().json.clear();
  C().prefabs.clear();
}

namespace {
struct Pose {
  Vector3 position;
  Quaternion rotation;
};

// A null pose keeps the placement given in the node, and a null rename keeps its name. External
// references must be set before Build reads the node, and Finish runs even when Build returned
// null.
GameObject* Build(const std::string& file, const nlohmann::json& node, std::vector<GameObject*> external,
                  Transform* parent, const Pose* pose, const std::string* rename) {
  SceneLoader loader(file);
  loader.SetExternalRefs(std::move(external));
  GameObject* go = loader.Build(node, parent);
  if (go && pose) {
    // Placed before Awake, so the copy wakes up where it belongs.
    go->transform()->SetPosition(pose->position);
    go->transform()->SetRotation(pose->rotation);
  }
  loader.Finish();
  // Renaming follows Finish, so code that Finish runs still sees the name from the node.
  if (go && rename) go->SetName(*rename);
  return go;
}

// Copies by a round trip through JSON: Serialize writes the node and fills external, which is
// handed on to the loader with it. Copying "Crate" gives "Crate(Clone)", and copying that gives
// "Crate(Clone)(Clone)". A null or dead original yields null.
GameObject* Copy(GameObject* original, Transform* parent, const Pose* pose) {
  if (!original || !original->alive()) return nullptr;
  std::vector<GameObject*> external;
  nlohmann::json node = SceneLoader::Serialize(original, external);
  const std::string name = original->name() + "(Clone)";
  return Build("copy of " + original->name(), node, std::move(external), parent, pose, &name);
}
}  // namespace

// Without a pose or a new name, the instance keeps what the template says.
GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  return Build(prefab.path(), prefab.root(), {}, parent, nullptr, nullptr);
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  const Pose pose{position, rotation};
  return Build(prefab.path(), prefab.root(), {}, parent, &pose, nullptr);
}

GameObject* Instantiate(GameObject* original, Transform* parent) { return Copy(original, parent, nullptr); }

GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  const Pose pose{position, rotation};
  return Copy(original, parent, &pose);
}

}  // namespace fr
