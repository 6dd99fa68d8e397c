#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace fr {

// One asynchronous read of a whole shipped file, made by FileReader::Read. The game polls
// isDone() once a frame; the results may be read once it says true (before that they are
// empty). A request always ends: with the bytes, or with an error text.
class FileRequest {
 public:
  explicit FileRequest(std::string url) : url_(std::move(url)) {}
  FileRequest(const FileRequest&) = delete;
  FileRequest& operator=(const FileRequest&) = delete;

  const std::string& url() const { return url_; }
  bool isDone() const { return done_.load(std::memory_order_acquire); }
  // The whole file; empty until done and on error.
  const std::vector<uint8_t>& bytes() const;
  // Empty on success.
  const std::string& error() const;
  // The bytes as text (no decoding: the files are UTF-8).
  std::string text() const;
  // 0 to 1; 1 once done.
  float progress() const { return progress_.load(std::memory_order_relaxed); }
  // Blocks until done; for tools and tests, never the game's frame.
  void Wait() const;

 private:
  friend class FileReader;
  void SetProgress(float p) { progress_.store(p, std::memory_order_relaxed); }
  void Finish(std::vector<uint8_t> bytes, std::string error);

  const std::string url_;
  std::vector<uint8_t> bytes_;  // written by the worker only before done_ turns true
  std::string error_;
  std::atomic<bool> done_{false};
  std::atomic<float> progress_{0.0f};
  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
};

}  // namespace fr
