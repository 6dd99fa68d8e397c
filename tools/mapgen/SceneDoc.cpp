/*
 * Reads a scene or template JSON file and finds objects in it by slash-separated name paths. Load
 * and LoadTemplate both end by filling roots_ with an array of root objects, so one of them must
 * succeed before Find, Resolve, ForEach or World has anything to search. The static helpers work
 * on any single object and replace missing fields with defaults, and the path walks are built on
 * them. Returned pointers refer to the loaded data and do not survive another load.
 */
#include "SceneDoc.h"

#include <fstream>

namespace fr::mapgen {

namespace {
// The result has at least one part: an empty path gives one empty string, so callers may read
// parts[0] unchecked. A trailing slash adds an empty last part.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

// Visits a parent before its children, in file order. Siblings with the same name are reported
// under the same path.
void Walk(const nlohmann::json& obj, const std::string& path,
          const std::function<void(const nlohmann::json&, const std::string&)>& f) {
  f(obj, path);
  auto it = obj.find("children");
  if (it == obj.end() || !it->is_array()) return;
  for (const auto& c : *it) Walk(c, path + "/" + SceneDoc::Name(c), f);
}
}  // namespace

bool SceneDoc::Load(const std::string& file, std::string& error) {
  file_ = file;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  // With exceptions switched off, a syntax error yields a discarded value, which the next check
  // catches. That check tests for an object before looking up a key, and a failure leaves roots_
  // as it was.
  doc_ = json::parse(in, nullptr, false);
  if (doc_.is_discarded() || !doc_.is_object() || !doc_.contains("objects") || !doc_["objects"].is_array()) {
    error = file + " is not a scene file";
    return false;
  }
  roots_ = doc_["objects"];
  return true;
}

bool SceneDoc::LoadTemplate(const std::string& file, std::string& error) {
  file_ = file;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  doc_ = json::parse(in, nullptr, false);
  if (doc_.is_discarded() || !doc_.is_object()) {
    error = file + " is not a template file";
    return false;
  }
  // A template has a single root: the "root" member if present, else the whole document. Wrapping
  // it in an array lets the searches treat scenes and templates alike.
  roots_ = json::array({doc_.contains("root") ? doc_["root"] : doc_});
  return true;
}

// An object without a usable name is called "GameObject", and paths have to use that name to reach
// it.
std::string SceneDoc::Name(const json& obj) {
  auto it = obj.find("name");
  return it != obj.end() && it->is_string() ? it->get<std::string>() : "GameObject";
}

std::string SceneDoc::Tag(const json& obj) {
  auto it = obj.find("tag");
  return it != obj.end() && it->is_string() ? it->get<std::string>() : "Untagged";
}

// The first child of that name wins; later ones with the same name cannot be reached through a
// path.
const SceneDoc::json* SceneDoc::Child(const json& obj, const std::string& name) {
  auto it = obj.find("children");
  if (it == obj.end() || !it->is_array()) return nullptr;
  for (const auto& c : *it) {
    if (Name(c) == name) return &c;
  }
  return nullptr;
}

const SceneDoc::json* SceneDoc::Component(const json& obj, const std::string& type) {
  auto it = obj.find("components");
  if (it == obj.end() || !it->is_array()) return nullptr;
  for (const auto& c : *it) {
    // The object check comes first because value() throws on anything that is not an object.
    if (c.is_object() && c.value("type", "") == type) return &c;
  }
  return nullptr;
}

// All or nothing: a wrong length or one entry that is not a number gives the whole fallback, never
// a mix.
Vector3 SceneDoc::ReadVec(const json& v, const Vector3& fallback) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return fallback;
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

const SceneDoc::json* SceneDoc::Find(const std::string& path) const {
  const std::vector<std::string> parts = Split(path);
  for (const auto& r : roots_) {
    if (Name(r) != parts[0]) continue;
    const json* cur = &r;
    // A failed step ends the inner loop with a null, and the search goes on with the next root of
    // the same name.
    for (size_t k = 1; k < parts.size() && cur; ++k) cur = Child(*cur, parts[k]);
    if (cur) return cur;
  }
  return nullptr;
}

const SceneDoc::json* SceneDoc::Resolve(const json& ref, const std::string& holderPath, std::string* path) const {
  if (!ref.is_object() || !ref.contains("ref") || !ref["ref"].is_string()) return nullptr;
  std::string p = ref["ref"].get<std::string>();
  // "." means the holder itself, and "./Door" held by "Car/Body" becomes "Car/Body/Door". Other
  // text is taken as a path from the roots.
  if (p == ".") p = holderPath;
  else if (p.rfind("./", 0) == 0) p = holderPath + "/" + p.substr(2);
  // Written before the search, so the caller learns the full path even when nothing is found
  // there.
  if (path) *path = p;
  return Find(p);
}

void SceneDoc::ForEach(const std::function<void(const json& obj, const std::string& path)>& f) const {
  for (const auto& r : roots_) Walk(r, Name(r), f);
}

// Combines the local positions and rotations from the root down to the object; scale is not read.
// When a step is missing it returns false, and the outputs hold the values of the last object
// reached.
bool SceneDoc::World(const std::string& path, Vector3& position, Quaternion& rotation) const {
  const std::vector<std::string> parts = Split(path);
  position = Vector3::zero();
  rotation = Quaternion::identity();
  const json* cur = nullptr;
  for (const auto& r : roots_) {
    if (Name(r) == parts[0]) {
      cur = &r;
      break;
    }
  }
  for (size_t k = 0; cur; ++k) {
    const Vector3 local = ReadVec(cur->value("position", json()), Vector3::zero());
    const Vector3 euler = ReadVec(cur->value("rotation", json()), Vector3::zero());
    // The position must be updated before the rotation, because a local offset is measured in the
    // parent's frame, not in the object's own.
    position = position + rotation * local;
    rotation = rotation * Quaternion::Euler(euler);
    if (k + 1 == parts.size()) return true;
    cur = Child(*cur, parts[k + 1]);
  }
  return false;
}

}  // namespace fr::mapgen
