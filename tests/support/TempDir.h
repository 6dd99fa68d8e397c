#pragma once
#include <string>
#include <string_view>

namespace fr::test {

// A fresh, empty folder under $TMPDIR (or /tmp), removed with everything in it when the
// object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string Join(const std::string& relative) const;
  // Writes a file (making its folders) and returns its full path.
  std::string Write(const std::string& relative, std::string_view content) const;
  // The whole content of a file, or an empty text when it cannot be read.
  static std::string ReadAll(const std::string& fullPath);

 private:
  std::string path_;
};

}  // namespace fr::test
