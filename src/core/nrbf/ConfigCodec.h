#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/ConfigClass.h"

namespace fr {

// What decoding one configuration file gave: the list, or nothing. `error` is empty when the
// input was simply empty, and says where and why otherwise ("offset 57: expected ...").
struct ConfigDecodeResult {
  std::optional<ConfigList> list;
  std::string error;
  explicit operator bool() const { return list.has_value(); }
};

// The configuration file codec: one MS-NRBF stream per table. Never throws: a damaged file
// gives an error text for the caller to log.
class ConfigCodec {
 public:
  // Decodes a whole file. No bytes give nothing (no list, no error).
  static ConfigDecodeResult DeserializeObj(std::span<const std::uint8_t> bytes);
  // Encodes a table; what it writes, DeserializeObj reads back equal.
  static std::vector<std::uint8_t> SerializeObj(const ConfigList& obj);
};

}  // namespace fr
