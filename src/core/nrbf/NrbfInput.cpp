/*
 * Decodes numbers and text from a byte span while advancing one cursor, pos_. Reads check the
 * remaining length before they touch the data, and failures leave through Fail as an NrbfError.
 * Both text readers validate with FindBadUtf8 before they return anything. CheckCount and
 * FirstNonZero only look ahead and leave the cursor where it is.
 */
#include "core/nrbf/NrbfInput.h"

#include "core/nrbf/NrbfError.h"

namespace fr {

namespace {
// Validates UTF-8 strictly (no overlongs, no surrogates, nothing above U+10FFFF). Returns the
// index of the first bad byte, or npos.
std::size_t FindBadUtf8(const std::uint8_t* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    std::uint8_t c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len = 0;
    std::uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return i;
    }
    // A sequence cut off by the end is reported at its lead byte, before the loop below could read
    // past the buffer.
    if (i + static_cast<std::size_t>(len) > n) return i;
    for (int k = 1; k < len; ++k) {
      std::uint8_t cc = p[i + static_cast<std::size_t>(k)];
      if ((cc & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest code point that needs each length. C0 80 decodes to 0, which is below 0x80, so
    // it is refused as overlong.
    static const std::uint32_t minByLen[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minByLen[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += static_cast<std::size_t>(len);
  }
  return std::string::npos;
}
}  // namespace

void NrbfInput::Fail(std::size_t offset, const std::string& what) const { throw NrbfError(offset, what); }

void NrbfInput::Need(std::size_t n, std::string_view what) const {
  if (Remaining() < n)
    Fail(pos_, "expected " + std::string(what) + " (" + std::to_string(n) + " bytes), but only " +
                   std::to_string(Remaining()) + " bytes are left");
}

std::uint8_t NrbfInput::ReadByte(std::string_view what) {
  Need(1, what);
  return data_[pos_++];
}

std::uint64_t NrbfInput::ReadFixed(int bytes, std::string_view what) {
  Need(static_cast<std::size_t>(bytes), what);
  std::uint64_t v = 0;
  // Widened before shifting, because an eight-byte value needs shifts of up to 56. The bytes 2C 01
  // give 0x2C + 0x100 = 300.
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(data_[pos_ + static_cast<std::size_t>(i)]) << (8 * i);
  pos_ += static_cast<std::size_t>(bytes);
  return v;
}

std::int32_t NrbfInput::ReadInt32(std::string_view what) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadFixed(4, what)));
}

std::string NrbfInput::ReadString(std::string_view what) {
  // Kept because pos_ moves while the length is read; length errors point at the start of the
  // prefix.
  std::size_t start = pos_;
  std::uint32_t len = 0;
  for (int i = 0;; ++i) {
    std::uint8_t b = ReadByte(what);
    // The fifth byte supplies bits 28 to 30, so only its low three bits may be set. The mask also
    // catches the continuation bit, which would ask for a sixth byte and a shift of 35.
    if (i == 4 && (b & 0xF8) != 0)
      Fail(start, "expected the length of " + std::string(what) + " (at most 5 bytes, below 2^31)");
    // The low group comes first: AC 02 gives 0x2C + (2 << 7) = 300.
    len |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) break;
  }
  if (len > Remaining())
    Fail(start, "expected " + std::string(what) + " of " + std::to_string(len) + " bytes, but only " +
                    std::to_string(Remaining()) + " bytes are left");
  const std::uint8_t* p = data_.data() + pos_;
  std::size_t bad = FindBadUtf8(p, len);
  if (bad != std::string::npos) Fail(pos_ + bad, "expected UTF-8 text in " + std::string(what));
  std::string s(reinterpret_cast<const char*>(p), len);
  pos_ += len;
  return s;
}

std::uint32_t NrbfInput::ReadChar(std::string_view what) {
  std::size_t start = pos_;
  std::uint8_t c = ReadByte(what);
  std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  // The lead byte is already consumed, so len - 1 more are needed. Testing len == 0 first keeps
  // that subtraction from wrapping.
  if (len == 0 || len - 1 > Remaining() || FindBadUtf8(data_.data() + start, len) != std::string::npos)
    Fail(start, "expected a UTF-8 character for " + std::string(what));
  // Strips the length marker from the lead byte: for three bytes the mask is 0xFF >> 4 = 0x0F.
  std::uint32_t cp = len == 1 ? c : (c & (0xFF >> (len + 1)));
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (data_[pos_++] & 0x3F);
  return cp;
}

std::size_t NrbfInput::FirstNonZero() const {
  for (std::size_t i = pos_; i < data_.size(); ++i)
    if (data_[i] != 0) return i;
  return std::string::npos;
}

void NrbfInput::CheckCount(std::int64_t count, std::size_t minBytes, std::string_view what) const {
  if (count < 0) Fail(pos_, "expected a non-negative " + std::string(what) + ", found " + std::to_string(count));
  // Dividing what is left avoids the overflow that count * minBytes could cause. With 10 bytes
  // left and 4 per item, 2 pass and 3 fail. A minBytes of 0 skips this test.
  if (minBytes > 0 && static_cast<std::uint64_t>(count) > Remaining() / minBytes)
    Fail(pos_, std::string(what) + " " + std::to_string(count) + " cannot fit: each takes at least " +
                   std::to_string(minBytes) + " bytes and only " + std::to_string(Remaining()) + " are left");
}

}  // namespace fr
