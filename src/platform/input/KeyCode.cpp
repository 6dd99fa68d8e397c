/*
 * Maps the key names used in input scripts to key codes. Letters, digits and function keys are
 * computed from their place in the enum, which relies on those runs being consecutive; other names
 * come from a table.
 */
#include "platform/input/KeyCode.h"

#include <cstring>
#include <string>

namespace fr {

// Matching is case-sensitive except for single letters. Null, empty and unknown names give None,
// which the script reader reports as an error.
KeyCode KeyCodeFromName(const char* n) {
  if (!n || !*n) return KeyCode::None;
  const std::string s(n);
  // A is 4, so "C" gives 4 + 2 = 6.
  if (s.size() == 1 && s[0] >= 'A' && s[0] <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s[0] - 'A'));
  if (s.size() == 1 && s[0] >= 'a' && s[0] <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s[0] - 'a'));
  if (s.size() == 6 && s.rfind("Alpha", 0) == 0 && s[5] >= '0' && s[5] <= '9') {
    // Alpha0 sits after Alpha9 in the enum, so it needs its own case; "Alpha3" gives 30 + 2 = 32.
    return s[5] == '0' ? KeyCode::Alpha0 : static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s[5] - '1'));
  }
  if (s.size() >= 2 && s[0] == 'F' && s.find_first_not_of("0123456789", 1) == std::string::npos) {
    const int k = std::stoi(s.substr(1));
    // "F12" gives 58 + 12 - 1 = 69. "F13" is out of range, falls through to the table and ends as
    // None.
    if (k >= 1 && k <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + k - 1);
  }
  struct Named {
    const char* name;
    KeyCode code;
  };
  static const Named table[] = {
      {"Return", KeyCode::Return},         {"Enter", KeyCode::Return},          {"Escape", KeyCode::Escape},
      {"Back", KeyCode::Escape},           {"Backspace", KeyCode::Backspace},   {"Tab", KeyCode::Tab},
      {"Space", KeyCode::Space},           {"RightArrow", KeyCode::RightArrow}, {"LeftArrow", KeyCode::LeftArrow},
      {"DownArrow", KeyCode::DownArrow},   {"UpArrow", KeyCode::UpArrow},       {"LeftControl", KeyCode::LeftControl},
      {"LeftShift", KeyCode::LeftShift},   {"LeftAlt", KeyCode::LeftAlt},       {"RightControl", KeyCode::RightControl},
      {"RightShift", KeyCode::RightShift}, {"RightAlt", KeyCode::RightAlt},
  };
  for (const auto& t : table) {
    if (s == t.name) return t.code;
  }
  return KeyCode::None;
}

}  // namespace fr
