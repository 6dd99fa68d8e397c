/*
 * Keeps the table of component classes that FR_REGISTER fills, and reads math values from JSON.
 * Each class is filed under its name and its C++ type; the type table is what lets a class find
 * its base, so field, method and IsA searches climb from the class upwards until a base is not
 * registered. The codecs return false on a shape they do not accept.
 */
#include "platform/scene/ClassRegistry.h"

#include <map>
#include <string>
#include <unordered_map>

namespace fr {

namespace {
struct Tables {
  // std::less<> allows lookup by string_view without building a std::string.
  std::map<std::string, ClassInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, ClassInfo*> byType;
};
// Registration runs during static initialisation, whose order across source files is not fixed; a
// function-local static is built on first use, whichever class registers first.
Tables& T() {
  static Tables t;
  return t;
}
}  // namespace

// The pointer is stored, not a copy, so the info must outlive the registry's use of it;
// RegisterClass passes a static one. On a repeated name the later class takes over the name.
void ClassRegistry::Add(ClassInfo* info) {
  auto& t = T();
  if (t.byName.count(info->name)) {
    Log::Error("class registered twice: " + info->name);
  }
  t.byName[info->name] = info;
  t.byType[info->type] = info;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
  auto& t = T();
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::Of(std::type_index type) {
  auto& t = T();
  auto it = t.byType.find(type);
  return it == t.byType.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::All() {
  std::vector<const ClassInfo*> out;
  for (auto& [n, i] : T().byName) out.push_back(i);
  return out;
}

const ClassInfo* ClassInfo::base() const { return ClassRegistry::Of(baseType); }

// The nearest class wins when a derived class and its base both declare the name.
const FieldInfo* ClassInfo::FindField(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->base()) {
    for (auto& f : c->fields) {
      if (f.name == n) return &f;
    }
  }
  return nullptr;
}

bool ClassInfo::IgnoresField(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->base()) {
    for (const std::string& f : c->ignoredFields) {
      if (f == n) return true;
    }
  }
  return false;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->base()) {
    for (auto& m : c->methods) {
      if (m.name == n) return &m;
    }
  }
  return nullptr;
}

// A class counts as its own kind, and a null argument gives false.
bool ClassInfo::IsA(const ClassInfo* other) const {
  for (const ClassInfo* c = this; c; c = c->base()) {
    if (c == other) return true;
  }
  return false;
}

// On a bad element the earlier ones are already written, so the callers here read into a local
// array and assign only on success.
bool ReadFloats(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

bool FieldCodec<Vector3>::Read(Vector3& v, const json& j, RefContext*, GameObject*) {
  if (j.is_object()) {
    // Keys missing from the object form become 0, while the array form needs exactly three
    // numbers.
    v = {j.value("x", 0.0f), j.value("y", 0.0f), j.value("z", 0.0f)};
    return true;
  }
  float f[3];
  if (!ReadFloats(j, f, 3)) return false;
  v = {f[0], f[1], f[2]};
  return true;
}

bool FieldCodec<Vector2>::Read(Vector2& v, const json& j, RefContext*, GameObject*) {
  float f[2];
  if (!ReadFloats(j, f, 2)) return false;
  v = {f[0], f[1]};
  return true;
}

bool FieldCodec<Quaternion>::Read(Quaternion& q, const json& j, RefContext*, GameObject*) {
  float f[4];
  // The element count picks the meaning: three numbers are Euler angles, four are x, y, z, w and
  // get normalised.
  if (j.is_array() && j.size() == 3 && ReadFloats(j, f, 3)) {
    q = Quaternion::Euler(f[0], f[1], f[2]);
    return true;
  }
  if (!ReadFloats(j, f, 4)) return false;
  q = Quaternion::Normalize({f[0], f[1], f[2], f[3]});
  return true;
}

bool FieldCodec<Color>::Read(Color& c, const json& j, RefContext*, GameObject*) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned long v = 0;
    try {
      v = std::stoul(s.substr(1), nullptr, 16);
    } catch (...) {
      return false;
    }
    if (s.size() == 7) {
      c = Color::Hex(static_cast<unsigned>(v));
    } else {
      // The last two digits are alpha: "#FF800080" gives colour FF8000 and alpha 128/255, about
      // 0.5.
      c = Color::Hex(static_cast<unsigned>(v >> 8), (v & 255) / 255.0f);
    }
    return true;
  }
  float f[4] = {1, 1, 1, 1};
  if (j.is_array() && j.size() == 3 && ReadFloats(j, f, 3)) {
    c = {f[0], f[1], f[2], 1.0f};
    return true;
  }
  if (!ReadFloats(j, f, 4)) return false;
  c = {f[0], f[1], f[2], f[3]};
  return true;
}

}  // namespace fr
