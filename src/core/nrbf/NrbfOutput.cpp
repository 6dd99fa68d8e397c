/*
 * Appends values to one growing buffer, lowest byte first. Text is cleaned before its length is
 * taken, because the prefix counts the bytes actually written and a replacement can make the text
 * longer.
 */
#include "core/nrbf/NrbfOutput.h"

#include <bit>
#include <string>

namespace fr {

namespace {
// Copies `s`, replacing every byte that does not start a well-formed UTF-8 sequence by U+FFFD.
std::string CleanUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  while (i < s.size()) {
    unsigned char c = p[i];
    std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size();
    std::uint32_t cp = len == 1 ? c : (c & (0xFF >> (len + 1)));
    for (std::size_t k = 1; ok && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    static const std::uint32_t minByLen[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && len > 1 && (cp < minByLen[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      // Only one byte is skipped, so a good character after a broken lead byte survives: E2 41
      // becomes U+FFFD followed by A.
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}
}  // namespace

void NrbfOutput::Int32(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
}

void NrbfOutput::Single(float v) { Int32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }

void NrbfOutput::String(std::string_view s) {
  std::string clean = CleanUtf8(s);
  auto len = static_cast<std::uint32_t>(clean.size());
  // Seven bits per byte, with the high bit set while more follow: 300 is written as AC 02. The
  // test comes last so that an empty text still gets its single 0 byte.
  do {
    std::uint8_t b = len & 0x7F;
    len >>= 7;
    if (len) b |= 0x80;
    Byte(b);
  } while (len);
  bytes_.insert(bytes_.end(), clean.begin(), clean.end());
}

}  // namespace fr
