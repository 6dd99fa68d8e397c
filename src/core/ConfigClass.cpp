/*
 * Reads text members without a null check at the caller and parses the tables' numbers. Both
 * parsers trim blanks, drop a plus sign and let from_chars read the rest; the result is stored
 * only on success, so a refused text leaves the caller's value alone.
 */
#include "core/ConfigClass.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace fr {

namespace {
std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}
// from_chars takes no leading '+'; the table texts may have one.
std::string_view DropPlus(std::string_view s) {
  // A plus before another sign stays, so "+-5" is refused instead of being read as -5.
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}
}  // namespace

const std::string& ConfigClass::Text(const ConfigString& s) {
  static const std::string empty;
  return s ? *s : empty;
}

bool ConfigClass::IsNullOrEmpty(const ConfigString& s) { return !s || s->empty(); }

bool ConfigClass::TryParseInt32(std::string_view text, std::int32_t& out) {
  std::string_view s = DropPlus(Trim(text));
  if (s.empty()) return false;
  std::int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  // An end short of the text means trailing junk: "12x" stops at the x.
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = v;
  return true;
}

bool ConfigClass::TryParseSingle(std::string_view text, float& out) {
  std::string_view s = DropPlus(Trim(text));
  if (s.empty()) return false;
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // from_chars accepts "inf" and "nan", hence the extra test.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace fr
