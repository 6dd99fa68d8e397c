#pragma once
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace fr {

// Object references inside scene and template files are written {"ref": "Path/To/Object"}
// (from the scene root, or from the template root for templates; "./Child" is relative to the
// object that holds the field) and resolved once the whole file is built. Deep copies write
// {"ref_id": n} into a table the copier keeps.
class RefContext {
 public:
  virtual ~RefContext() = default;
  // Runs after every object of the file exists.
  virtual void Defer(std::function<void()> fixup) = 0;
  virtual GameObject* Resolve(const json& ref, GameObject* holder) = 0;
  // For writing: the JSON that names `target` (null when it cannot be named).
  virtual json Name(const Object* target) = 0;
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_same_v<T, std::string>>> {
  static bool Read(T& out, const json& j, RefContext*, GameObject*) {
    if constexpr (std::is_same_v<T, bool>) {
      if (j.is_boolean()) { out = j.get<bool>(); return true; }
      if (j.is_number()) { out = j.get<double>() != 0; return true; }
      return false;
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (!j.is_number() && !j.is_boolean()) return false;
      out = static_cast<T>(j.is_boolean() ? (j.get<bool>() ? 1 : 0) : j.get<double>());
      return true;
    } else {
      if (!j.is_string()) return false;
      out = j.get<std::string>();
      return true;
    }
  }
  static json Write(const T& v, RefContext*) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static bool Read(T& out, const json& j, RefContext*, GameObject*) {
    if (!j.is_number_integer()) return false;
    out = static_cast<T>(j.get<int>());
    return true;
  }
  static json Write(const T& v, RefContext*) { return static_cast<int>(v); }
};

bool ReadFloats(const json& j, float* out, size_t n);

template <>
struct FieldCodec<Vector3> {
  static bool Read(Vector3& v, const json& j, RefContext*, GameObject*);
  static json Write(const Vector3& v, RefContext*) { return json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vector2> {
  static bool Read(Vector2& v, const json& j, RefContext*, GameObject*);
  static json Write(const Vector2& v, RefContext*) { return json::array({v.x, v.y}); }
};
// Rotations are written as Euler angles [x, y, z] in degrees; [x, y, z, w] is read as well.
template <>
struct FieldCodec<Quaternion> {
  static bool Read(Quaternion& q, const json& j, RefContext*, GameObject*);
  static json Write(const Quaternion& q, RefContext*) { return json::array({q.x, q.y, q.z, q.w}); }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static bool Read(Color& c, const json& j, RefContext*, GameObject*);
  static json Write(const Color& c, RefContext*) { return json::array({c.r, c.g, c.b, c.a}); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(std::vector<T>& out, const json& j, RefContext* ctx, GameObject* holder) {
    if (!j.is_array()) return false;
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<T>::Read(out[i], j[i], ctx, holder)) return false;
    }
    return true;
  }
  static json Write(const std::vector<T>& v, RefContext* ctx) {
    json a = json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
    return a;
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static bool Read(std::array<T, N>& out, const json& j, RefContext* ctx, GameObject* holder) {
    if (!j.is_array() || j.size() > N) return false;
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<T>::Read(out[i], j[i], ctx, holder)) return false;
    }
    return true;
  }
  static json Write(const std::array<T, N>& v, RefContext* ctx) {
    json a = json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
    return a;
  }
};

namespace detail {
template <class T>
T* PickTarget(GameObject* go) {
  if (!go) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>) {
    return go;
  } else if constexpr (std::is_same_v<T, Transform>) {
    return go->transform();
  } else {
    return go->GetComponent<T>();
  }
}
template <class T>
const Object* AsObject(const T* p) {
  if (!p) return nullptr;
  if constexpr (std::is_same_v<T, Transform>) {
    return p->gameObject();
  } else {
    return p;
  }
}
}  // namespace detail

// Pointers to scene objects, transforms and components: resolved after the file is built.
// The storage (the field) must outlive the fixup, which holds for component fields.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject> ||
                                       std::is_same_v<T, Transform>>> {
  static bool Read(T*& out, const json& j, RefContext* ctx, GameObject* holder) {
    if (j.is_null()) { out = nullptr; return true; }
    if (!ctx || !j.is_object()) return false;
    T** slot = &out;
    ctx->Defer([slot, j, ctx, holder] { *slot = detail::PickTarget<T>(ctx->Resolve(j, holder)); });
    return true;
  }
  static json Write(T* const& p, RefContext* ctx) { return ctx ? ctx->Name(detail::AsObject(p)) : json(); }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(Ref<T>& out, const json& j, RefContext* ctx, GameObject* holder) {
    if (j.is_null()) { out.reset(); return true; }
    if (!ctx || !j.is_object()) return false;
    Ref<T>* slot = &out;
    ctx->Defer([slot, j, ctx, holder] { slot->reset(detail::PickTarget<T>(ctx->Resolve(j, holder))); });
    return true;
  }
  static json Write(const Ref<T>& r, RefContext* ctx) { return ctx ? ctx->Name(detail::AsObject(r.get())) : json(); }
};

// Optional values: null (or leaving the field out) means none.
template <class T>
struct FieldCodec<std::optional<T>> {
  static bool Read(std::optional<T>& out, const json& j, RefContext* ctx, GameObject* holder) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    T v{};
    if (!FieldCodec<T>::Read(v, j, ctx, holder)) return false;
    out = v;
    return true;
  }
  static json Write(const std::optional<T>& v, RefContext* ctx) { return v ? FieldCodec<T>::Write(*v, ctx) : json(); }
};

struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const json&, RefContext*)> read;
  std::function<json(const Component&, RefContext*)> write;
};

struct MethodInfo {
  std::string name;
  int arity = 0;
  std::function<void(Component&, const std::vector<json>&)> call;
};

enum HookBits : uint32_t {
  kHookUpdate = 1,
  kHookFixedUpdate = 2,
  kHookLateUpdate = 4,
  kHookAll = 7,
};

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::type_index baseType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;  // null for abstract classes
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Keys older scene files may carry for settings the class no longer has: read and dropped
  // without a word (any other unknown key is reported).
  std::vector<std::string> ignoredFields;
  uint32_t hooks = kHookAll;

  const ClassInfo* base() const;
  // Searches this class, then its bases.
  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  // `n` is one of the ignored keys of this class or a base.
  bool IgnoresField(std::string_view n) const;
  bool IsA(const ClassInfo* other) const;
};

class ClassRegistry {
 public:
  static void Add(ClassInfo* info);
  static const ClassInfo* Find(std::string_view name);
  static const ClassInfo* Of(std::type_index type);
  static std::vector<const ClassInfo*> All();
};

// Builder handed to a class's static Reflect(Reflector<T>&): the one place a class declares
// the fields a scene or template may set and the methods callable by name.
template <class T>
class Reflector {
 public:
  explicit Reflector(ClassInfo& info) : info_(info) {}

  template <class F>
  Reflector& Field(const char* name, F T::*member) {
    info_.fields.push_back(FieldInfo{
        name,
        [member](Component& c, const json& j, RefContext* ctx) {
          T& self = static_cast<T&>(c);
          return FieldCodec<F>::Read(self.*member, j, ctx, self.gameObject());
        },
        [member](const Component& c, RefContext* ctx) {
          return FieldCodec<F>::Write(static_cast<const T&>(c).*member, ctx);
        }});
    return *this;
  }

  // Scene keys to accept and drop: settings the class once had (or a scene format carries)
  // that nothing reads.
  Reflector& Ignore(std::initializer_list<const char*> names) {
    for (const char* n : names) info_.ignoredFields.emplace_back(n);
    return *this;
  }

  template <class R, class... A>
  Reflector& Method(const char* name, R (T::*fn)(A...)) {
    info_.methods.push_back(MethodInfo{name, static_cast<int>(sizeof...(A)),
                                       [fn, name](Component& c, const std::vector<json>& args) {
                                         CallWith(static_cast<T&>(c), fn, args, name, std::index_sequence_for<A...>{});
                                       }});
    return *this;
  }

 private:
  template <class R, class... A, size_t... I>
  static void CallWith(T& self, R (T::*fn)(A...), const std::vector<json>& args, const char* name,
                       std::index_sequence<I...>) {
    if (args.size() != sizeof...(A)) {
      Log::Error(std::string("call ") + name + ": expected " + std::to_string(sizeof...(A)) + " arguments, got " +
                 std::to_string(args.size()));
      return;
    }
    std::tuple<std::decay_t<A>...> values{};
    bool ok = true;
    ((ok = ok && FieldCodec<std::decay_t<A>>::Read(std::get<I>(values), args[I], nullptr, self.gameObject())), ...);
    if (!ok) {
      Log::Error(std::string("call ") + name + ": arguments do not match the parameter types");
      return;
    }
    (self.*fn)(std::get<I>(values)...);
  }

  ClassInfo& info_;
};

namespace detail {
template <class T>
uint32_t HookMask() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  return m;
}

template <class T, class Base>
const ClassInfo* RegisterClass(const char* name) {
  static ClassInfo info;
  info.name = name;
  info.type = typeid(T);
  info.baseType = typeid(Base);
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create = [] { return std::unique_ptr<Component>(new T()); };
  }
  info.hooks = HookMask<T>();
  if constexpr (requires(Reflector<T>& r) { T::Reflect(r); }) {
    Reflector<T> r(info);
    T::Reflect(r);
  }
  ClassRegistry::Add(&info);
  return &info;
}
}  // namespace detail

}  // namespace fr

// Registers a component class (in its .cpp): its factory, its per-frame hooks and whatever its
// static Reflect declares.
#define FR_REGISTER(Type, Base) \
  [[maybe_unused]] static const ::fr::ClassInfo* fr_class_info_##Type = ::fr::detail::RegisterClass<Type, Base>(#Type)
