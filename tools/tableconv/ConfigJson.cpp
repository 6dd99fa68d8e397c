/*
 * Writes a record as JSON by walking its field descriptions and reading each value from the record
 * through them. Control characters in strings are escaped, so a line break in the data cannot
 * split the output line.
 */
#include "ConfigJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/ConfigClassInfo.h"

namespace fr {

namespace {
void AppendString(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative, pass the test below 0x20
    // and be escaped one by one.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}
}  // namespace

std::string ConfigJson::ToJsonLine(const ConfigClass& record) {
  std::string out = "{";
  bool first = true;
  for (const ConfigField& f : record.Info().Fields()) {
    if (!first) out += ',';
    first = false;
    AppendString(out, f.Name());
    out += ':';
    switch (f.Type()) {
      case ConfigFieldType::String: {
        const ConfigString& s = f.Str(record);
        // A null string gives null, while an empty one gives "".
        if (s)
          AppendString(out, *s);
        else
          out += "null";
        break;
      }
      case ConfigFieldType::Int32: out += std::to_string(f.Int(record)); break;
      case ConfigFieldType::Single: {
        float v = f.Single(record);
        if (!std::isfinite(v)) {
          out += "null";
          break;
        }
        char buf[32];
        // Passing a float, not a double, gives the digits a float needs: 0.1f becomes 0.1. No
        // terminator is written, so res.ptr marks the end.
        auto res = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, res.ptr);
        break;
      }
    }
  }
  out += '}';
  return out;
}

}  // namespace fr
