#pragma once
#include <atomic>
#include <string>

namespace fr {

#ifndef FR_ANALYTICS_UPLOAD
#define FR_ANALYTICS_UPLOAD 1
#endif

// One HTTP(S) POST of a JSON body over libcurl, run on the analytics worker thread. A build
// without libcurl (FR_ANALYTICS_UPLOAD off: the browser) has no uploader; Post then fails
// without trying.
class AnalyticsUploader {
 public:
  static constexpr bool kAvailable = FR_ANALYTICS_UPLOAD != 0;

  struct Result {
    long status = 0;    // the HTTP status, 0 when no valid reply came
    std::string error;  // curl's reason when status is 0 (never holds the address)
  };

  // Blocks for at most `timeoutSeconds`; `cancel`, when it turns true, cuts the transfer short.
  static Result Post(const std::string& url, const std::string& body, double timeoutSeconds,
                     const std::atomic<bool>* cancel);
};

}  // namespace fr
