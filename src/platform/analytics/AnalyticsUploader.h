#pragma once
#include <atomic>
#include <string>

namespace fr {

// One HTTP(S) POST of a JSON body over libcurl, run on the analytics worker thread.
class AnalyticsUploader {
 public:
  struct Result {
    long status = 0;    // the HTTP status, 0 when no valid reply came
    std::string error;  // curl's reason when status is 0 (never holds the address)
  };

  // Blocks for at most `timeoutSeconds`; `cancel`, when it turns true, cuts the transfer short.
  static Result Post(const std::string& url, const std::string& body, double timeoutSeconds,
                     const std::atomic<bool>* cancel);
};

}  // namespace fr
