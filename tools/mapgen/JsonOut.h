#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace fr::mapgen {

using json = nlohmann::ordered_json;

// Numbers in generated files are rounded to a fixed grid (millimetres for lengths), so files
// stay small and the same map always gives the same text.
json Num(double v, int decimals = 3);
json Vec(const Vector3& v, int decimals = 3);
json Vec2(float x, float y, int decimals = 3);
json Rgba(const Color& c);
// {"ref": path}
json Ref(const std::string& path);

// Writes text to a file through a temporary beside it (a reader never sees half a file);
// creates the folders. False with a reason on failure.
bool WriteText(const std::string& path, const std::string& text, std::string& error);
// A JSON document as written to disk: two-space indent down to `indentDepth` levels, one line
// below that (scene files stay readable, mesh arrays stay compact).
std::string DumpJson(const json& doc, int indentDepth);

}  // namespace fr::mapgen
