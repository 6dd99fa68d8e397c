// Included first into every file of the browser build: C++20 library pieces that emscripten
// 3.1.6's C++ library lacks, over the compiler's own built-ins.
#pragma once
#ifdef __cplusplus
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// Floating-point from_chars (the library has the integer ones only), over strtof/strtod in the
// "C" locale (the browser build's only one), keeping from_chars' rules: no leading space or '+',
// no hexadecimal in the general format, the value left as it was when out of range.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
namespace std {
template <class T>
inline from_chars_result fr_web_from_chars_fp(const char* first, const char* last, T& value) {
  if (first == last || *first == '+' || isspace(static_cast<unsigned char>(*first))) return {first, errc::invalid_argument};
  const char* digits = first + (*first == '-' ? 1 : 0);
  string text(first, last);
  if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) text.assign(first, digits + 1);
  char* end = nullptr;
  errno = 0;
  const T v = is_same_v<T, float> ? static_cast<T>(strtof(text.c_str(), &end)) : static_cast<T>(strtod(text.c_str(), &end));
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = v;
  return {stop, errc{}};
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return fr_web_from_chars_fp(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return fr_web_from_chars_fp(first, last, value);
}
// The shortest text that reads back as the same value (printf's %g at the least precision that
// round-trips).
inline to_chars_result to_chars(char* first, char* last, double value) {
  char buf[40];
  int n = 0;
  for (int p = 1; p <= 17; ++p) {
    n = snprintf(buf, sizeof buf, "%.*g", p, value);
    if (strtod(buf, nullptr) == value) break;
  }
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  memcpy(first, buf, static_cast<size_t>(n));
  return {first + n, errc{}};
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  char buf[32];
  int n = 0;
  for (int p = 1; p <= 9; ++p) {
    n = snprintf(buf, sizeof buf, "%.*g", p, static_cast<double>(value));
    if (strtof(buf, nullptr) == value) break;
  }
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  memcpy(first, buf, static_cast<size_t>(n));
  return {first + n, errc{}};
}
}  // namespace std
#endif
#endif
