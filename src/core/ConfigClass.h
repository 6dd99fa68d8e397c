#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ConfigString.h"

namespace fr {

class ConfigClassInfo;

// Text members (ConfigString) keep "no value" (null) apart from the empty text, as the files
// do; most users only need ConfigClass::Text().

// Base of every configuration record. It carries no fields: it only lets one list hold the
// rows of any table, and gives the members of the concrete class by name (ClassInfo).
class ConfigClass {
 public:
  virtual ~ConfigClass() = default;
  // The class name, member names and types of this record, in file order.
  virtual const ConfigClassInfo& Info() const = 0;

  // The text of a member, or "" when it is null.
  static const std::string& Text(const ConfigString& s);
  static bool IsNullOrEmpty(const ConfigString& s);
  // Decimal number parsing with invariant digits, as the tables are written: surrounding
  // blanks and a leading sign are allowed; anything else (empty text, trailing junk, out of
  // range, infinities, NaN) is refused.
  static bool TryParseInt32(std::string_view text, std::int32_t& out);
  static bool TryParseSingle(std::string_view text, float& out);

 protected:
  ConfigClass() = default;
  ConfigClass(const ConfigClass&) = default;
  ConfigClass& operator=(const ConfigClass&) = default;
};

// One decoded table: the rows in file order.
using ConfigList = std::vector<std::shared_ptr<ConfigClass>>;

}  // namespace fr
