#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fr {

// A bounds-checked little-endian cursor over the bytes of one stream. Every read names what it
// expects, so a short or broken stream fails with the offset and the thing that was missing.
class NrbfInput {
 public:
  explicit NrbfInput(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t Offset() const { return pos_; }
  std::size_t Remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }

  std::uint8_t ReadByte(std::string_view what);
  std::int32_t ReadInt32(std::string_view what);
  std::uint64_t ReadFixed(int bytes, std::string_view what);  // 1, 2, 4 or 8 bytes, unsigned
  // LengthPrefixedString: a 7-bit encoded length (1 to 5 bytes) and that many bytes of UTF-8.
  std::string ReadString(std::string_view what);
  // One UTF-8 encoded character (the Char primitive); returns its code point.
  std::uint32_t ReadChar(std::string_view what);
  // Throws unless `count` items of at least `minBytes` each can still follow; guards every
  // count read from the stream before anything is sized from it.
  void CheckCount(std::int64_t count, std::size_t minBytes, std::string_view what) const;

  // Offset of the first non-zero byte from the cursor on, or npos when the rest is all zero.
  std::size_t FirstNonZero() const;

  [[noreturn]] void Fail(std::size_t offset, const std::string& what) const;

 private:
  void Need(std::size_t n, std::string_view what) const;
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

}  // namespace fr
