#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

namespace fr {

// A malformed stream: where it went wrong (byte offset from the start) and what was expected.
// Thrown inside the decoder only; the public entry points turn it into an error text.
class NrbfError : public std::runtime_error {
 public:
  NrbfError(std::size_t offset, const std::string& what);
  std::size_t Offset() const { return offset_; }

 private:
  std::size_t offset_;
};

}  // namespace fr
