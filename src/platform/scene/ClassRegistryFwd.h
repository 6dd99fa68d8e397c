#pragma once
// What a header needs to declare a behaviour's Reflect and a value type's field codec, without
// the JSON library: most files that include a component header never touch JSON, and the
// library is the heaviest header in the tree. The .cpp that registers a class or defines a
// codec includes platform/scene/ClassRegistry.h, which brings the rest.
#include <nlohmann/json_fwd.hpp>

namespace fr {

using json = nlohmann::json;

class GameObject;
class RefContext;

// Conversions between field values and JSON; specialised in ClassRegistry.h for the engine's
// value types and beside each type that scene files may set.
template <class T, class = void>
struct FieldCodec;

template <class T>
class Reflector;

}  // namespace fr
