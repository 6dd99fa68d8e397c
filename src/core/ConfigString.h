#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fr {

// A text member of a configuration record: either no value (null) or a text, kept apart as
// the table files keep them. Reads like std::optional<std::string>.
//
// The text itself is immutable and shared: copying a ConfigString, or decoding several members
// that the file points at one string record, shares one buffer instead of copying it (a file
// can refer to one long string from every member of every row).
class ConfigString {
 public:
  ConfigString() = default;
  ConfigString(std::nullopt_t) {}  // NOLINT: reads as an optional
  ConfigString(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}  // NOLINT
  ConfigString(std::string_view text) : ConfigString(std::string(text)) {}  // NOLINT
  ConfigString(const char* text) : ConfigString(std::string(text)) {}  // NOLINT
  ConfigString(const std::optional<std::string>& o) {  // NOLINT
    if (o) text_ = std::make_shared<const std::string>(*o);
  }
  // Shares a text held elsewhere; a null pointer gives null.
  static ConfigString Shared(std::shared_ptr<const std::string> text) {
    ConfigString s;
    s.text_ = std::move(text);
    return s;
  }

  bool has_value() const { return text_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const std::string& operator*() const { return *text_; }
  const std::string* operator->() const { return text_.get(); }
  const std::string& value() const {
    if (!text_) throw std::bad_optional_access();
    return *text_;
  }
  std::string value_or(std::string_view fallback) const { return text_ ? *text_ : std::string(fallback); }
  void reset() { text_.reset(); }
  // Whether two members hold the very same buffer (not merely equal texts).
  bool SharesWith(const ConfigString& o) const { return text_ && text_ == o.text_; }

  friend bool operator==(const ConfigString& a, const ConfigString& b) {
    if (!a || !b) return !a && !b;
    return a.text_ == b.text_ || *a == *b;
  }
  friend bool operator==(const ConfigString& a, std::nullopt_t) { return !a; }
  friend bool operator==(const ConfigString& a, std::string_view b) { return a && *a == b; }
  friend bool operator==(const ConfigString& a, const char* b) { return a && *a == b; }
  friend bool operator==(const ConfigString& a, const std::string& b) { return a && *a == b; }
  friend bool operator==(const ConfigString& a, const std::optional<std::string>& b) {
    return b ? a == *b : !a;
  }
  friend std::ostream& operator<<(std::ostream& os, const ConfigString& s) {
    return s ? os << '"' << *s << '"' : os << "null";
  }

 private:
  std::shared_ptr<const std::string> text_;
};

}  // namespace fr
