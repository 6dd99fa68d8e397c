/*
 * Builds rounded JSON values and writes the finished text to disk. Num does the rounding for the
 * vector and colour helpers, DumpJson lays out a document, and WriteText puts text in place by a
 * rename.
 */
#include "JsonOut.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace fr::mapgen {

namespace fs = std::filesystem;

json Num(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  double r = std::round(v * scale) / scale;
  if (r == 0.0) r = 0.0;  // no "-0"
  // Whole values become integers and print as 2, not 2.0; 1.23456 at three decimals gives 1.235.
  // The bound keeps the cast within int64_t, and NaN or infinity falls through as a double.
  if (r == std::floor(r) && std::fabs(r) < 1e15) return static_cast<int64_t>(r);
  return r;
}

json Vec(const Vector3& v, int decimals) { return json::array({Num(v.x, decimals), Num(v.y, decimals), Num(v.z, decimals)}); }

json Vec2(float x, float y, int decimals) { return json::array({Num(x, decimals), Num(y, decimals)}); }

json Rgba(const Color& c) {
  json a = json::array({Num(c.r, 3), Num(c.g, 3), Num(c.b, 3)});
  // Three entries therefore mean an alpha of exactly 1.
  if (c.a != 1.0f) a.push_back(Num(c.a, 3));
  return a;
}

json Ref(const std::string& path) { return json{{"ref", path}}; }

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
  std::error_code ec;
  const fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  if (ec) {
    error = "cannot make the folder of " + path + ": " + ec.message();
    return false;
  }
  fs::path tmp = p;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
      error = "cannot write " + tmp.string();
      return false;
    }
  }
  fs::rename(tmp, p, ec);
  if (ec) {
    error = "cannot rename " + tmp.string() + ": " + ec.message();
    return false;
  }
  return true;
}

namespace {
void Dump(const json& j, int depth, int indentDepth, std::string& out) {
  // Empty objects and arrays take the compact path and print as {} and [].
  const bool structured = (j.is_object() && !j.empty()) || (j.is_array() && !j.empty());
  if (!structured || depth >= indentDepth) {
    out += j.dump();
    return;
  }
  const std::string pad(static_cast<size_t>(2 * (depth + 1)), ' ');
  const std::string close(static_cast<size_t>(2 * depth), ' ');
  out += j.is_object() ? "{\n" : "[\n";
  bool first = true;
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) out += ",\n";
      first = false;
      // Dumping the key as a JSON string escapes quotes and control characters in it.
      out += pad + json(it.key()).dump() + ": ";
      Dump(it.value(), depth + 1, indentDepth, out);
    }
  } else {
    for (const json& e : j) {
      if (!first) out += ",\n";
      first = false;
      out += pad;
      Dump(e, depth + 1, indentDepth, out);
    }
  }
  out += "\n" + close + (j.is_object() ? "}" : "]");
}
}  // namespace

// With indentDepth 1, {"a":[1,2]} puts "a": [1,2] on its own indented line; with 0 the whole
// document is one line.
std::string DumpJson(const json& doc, int indentDepth) {
  std::string out;
  Dump(doc, 0, indentDepth, out);
  out += "\n";
  return out;
}

}  // namespace fr::mapgen
