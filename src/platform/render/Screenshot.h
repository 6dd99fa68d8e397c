#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fr {

// Pictures of the running game, for `--screenshot FILE.png --at SECONDS`, tests and docs.
class Screenshot {
 public:
  // Renders the current scene and writes it as PNG; false without a GPU or when the file
  // cannot be written.
  static bool Capture(const std::string& pngPath);
  // Steps the world at `dt` (no rendering in between) until `seconds` of unscaled game time have passed,
  // then captures.
  static bool CaptureAt(const std::string& pngPath, float seconds, float dt = 1.0f / 30.0f);
  // Writes RGBA pixels (rows top first) as a PNG.
  static bool SavePng(const std::string& pngPath, const std::vector<uint8_t>& rgba, int width, int height);
};

}  // namespace fr
