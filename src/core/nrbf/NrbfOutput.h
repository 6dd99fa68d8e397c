#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/nrbf/NrbfFormat.h"

namespace fr {

// Little-endian byte sink for writing one stream.
class NrbfOutput {
 public:
  void Byte(std::uint8_t v) { bytes_.push_back(v); }
  void Record(NrbfRecordType t) { Byte(static_cast<std::uint8_t>(t)); }
  void Int32(std::int32_t v);
  void Single(float v);
  // LengthPrefixedString. Invalid UTF-8 in `s` is written as U+FFFD, so that what we write
  // always reads back.
  void String(std::string_view s);

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace fr
