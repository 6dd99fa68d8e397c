/*
 * Makes a uniquely named folder for the life of the object, with helpers to write and read files
 * in it.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fr::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/fr-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, zero-terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
  path_ = buf.data();
}

TempDir::~TempDir() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::Join(const std::string& relative) const { return path_ + "/" + relative; }

std::string TempDir::Write(const std::string& relative, std::string_view content) const {
  const std::string full = Join(relative);
  std::error_code ec;
  fs::create_directories(fs::path(full).parent_path(), ec);
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // A folder that could not be made also ends up here, because the file then fails to open.
  if (!out) throw std::runtime_error("cannot write " + full);
  return full;
}

std::string TempDir::ReadAll(const std::string& fullPath) {
  std::ifstream in(fullPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fr::test
