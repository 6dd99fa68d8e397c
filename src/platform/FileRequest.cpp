/*
 * Passes a finished read between threads: Finish fills the fields and then sets the done flag with
 * release order, and until a reader sees that flag the accessors return shared empty values.
 */
#include "platform/FileRequest.h"

namespace fr {

namespace {
const std::vector<uint8_t> kNoBytes;
const std::string kNoError;
}  // namespace

const std::vector<uint8_t>& FileRequest::bytes() const { return isDone() ? bytes_ : kNoBytes; }

const std::string& FileRequest::error() const { return isDone() ? error_ : kNoError; }

std::string FileRequest::text() const {
  const auto& b = bytes();
  return std::string(b.begin(), b.end());
}

void FileRequest::Wait() const {
  std::unique_lock<std::mutex> lock(mu_);
  cv_.wait(lock, [this] { return isDone(); });
}

void FileRequest::Finish(std::vector<uint8_t> bytes, std::string error) {
  {
    // Setting done_ under the mutex keeps Wait from missing the wake-up between its test and its
    // sleep.
    std::lock_guard<std::mutex> lock(mu_);
    bytes_ = std::move(bytes);
    error_ = std::move(error);
    progress_.store(1.0f, std::memory_order_relaxed);
    done_.store(true, std::memory_order_release);
  }
  cv_.notify_all();
}

}  // namespace fr
