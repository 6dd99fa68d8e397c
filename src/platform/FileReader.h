#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/FileRequest.h"

namespace fr {

// Reads whole shipped files by URL on one background worker, in the order asked (a build without
// threads serves each request inside Read, see BackgroundWork):
//   "file://" + absolute path                      a plain file
//   "jar:file://" + archive + "!/" + entry path    an entry inside a zip (an Android APK)
// Anything else ends with the error "unsupported URL: " + url. Files and entries larger than
// kMaxBytes are refused rather than read, so a damaged size field cannot exhaust memory.
class FileReader {
 public:
  static constexpr uint64_t kMaxBytes = 256ull * 1024 * 1024;

  static std::shared_ptr<FileRequest> Read(const std::string& url);

  // With blocking on, Read serves the request before it returns (on the caller's thread), so a
  // read takes no frames: runs on the fixed clock then play the same on every machine.
  static void SetBlocking(bool on);

  // Finishes the read in hand, ends every queued request with an error and joins the worker.
  // Runs by itself at exit; a later Read starts a new worker.
  static void Shutdown();

 private:
  static void Serve(FileRequest& req);  // on the worker
  static void Abandon(FileRequest& req);
};

}  // namespace fr
