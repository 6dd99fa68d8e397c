/*
 * Sends one request per call and reports either an HTTP status or an error text. Each call builds
 * its own curl handle and header list and frees both before returning; only the library's global
 * setup is shared, and it runs once. With the uploader switched off, Post is a stub that returns
 * an error at once.
 */
#include "platform/analytics/AnalyticsUploader.h"

#if FR_ANALYTICS_UPLOAD
#include <curl/curl.h>
#endif

#include <mutex>

namespace fr {

#if FR_ANALYTICS_UPLOAD

namespace {

std::once_flag gCurlInit;

// Claiming all the bytes as handled lets the transfer go on; a smaller number would make curl
// abort it.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// A nonzero return makes curl abort the transfer; a null flag means it cannot be cancelled.
int Progress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* flag = static_cast<const std::atomic<bool>*>(cancel);
  return flag && flag->load() ? 1 : 0;
}

}  // namespace

AnalyticsUploader::Result AnalyticsUploader::Post(const std::string& url, const std::string& body,
                                                  double timeoutSeconds, const std::atomic<bool>* cancel) {
  std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Result r;
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "cannot start a transfer";
    return r;
  }
  // 2.5 seconds becomes 2500 ms; zero or a negative value falls back to 10 seconds.
  const long timeoutMs = timeoutSeconds > 0 ? static_cast<long>(timeoutSeconds * 1000.0) : 10000L;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed, so its 3xx status goes back to the caller.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for its timeouts, which matters off the main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // curl keeps this pointer without copying, so `body` must stay unchanged until the transfer
  // ends.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  // The progress callback, and with it cancelling, works only while this is 0.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
  const CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  } else {
    r.error = curl_easy_strerror(rc);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return r;
}

#else

AnalyticsUploader::Result AnalyticsUploader::Post(const std::string&, const std::string&, double,
                                                  const std::atomic<bool>*) {
  Result r;
  r.error = "this build has no uploader";
  return r;
}

#endif

}  // namespace fr
