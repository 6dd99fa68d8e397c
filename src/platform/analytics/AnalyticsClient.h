#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace fr {

// How the client uploads. An empty endpoint keeps every event in the local queue and sends
// nothing.
struct AnalyticsConfig {
  std::string endpoint;
  int batchSize = 50;
  double retryInitialSeconds = 2.0;   // the first wait after a failed upload
  double retryMaxSeconds = 300.0;     // the wait doubles after each failure up to this
  int64_t maxQueuedEvents = 10000;    // past this the oldest events are dropped
  double requestTimeoutSeconds = 10.0;
};

// The analytics client: events go into a durable local queue and a worker thread sends them
// in batches, as JSON over HTTPS, to the configured endpoint.
//
// The caller's thread only appends to an in-memory inbox under a short lock; the worker owns
// the queue file and the network. An event leaves the queue only after the server answered a
// 2xx status for the batch holding it; any other answer (an error status, a broken reply, a
// timeout, no server) keeps the batch and retries after a wait that doubles up to
// retryMaxSeconds. Each event carries the id the queue gave it, so a server can drop the copy
// it receives again when an acknowledgement was lost on the way back.
//
// Destroying the client stores whatever is still in the inbox and stops the worker, cutting
// short an upload in progress (its batch stays queued).
//
// A build without threads (BackgroundWork::kThreads false, the browser) has no worker: Track
// stores the event in the queue file itself, and nothing is uploaded (a blocking upload would
// stall the frame); the queue keeps every event for a build that sends them. A build without
// the uploader (FR_ANALYTICS_UPLOAD off) keeps them the same way.
class AnalyticsQueue;

class AnalyticsClient {
 public:
  AnalyticsClient(std::string queuePath, AnalyticsConfig config);
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  // Queues one event; never waits on the disk or the network.
  void Track(const std::string& name, const std::map<std::string, std::string>& data);

  // Whether this build can upload at all (a worker thread and the uploader).
  static bool CanUpload();

  // Figures kept by the worker, for tests and the log.
  int64_t queued() const { return queued_.load(); }        // events in the queue file
  int64_t sent() const { return sent_.load(); }            // events acknowledged
  int64_t failedUploads() const { return failures_.load(); }
  bool uploading() const { return uploadsOn_; }
  // Waits (at most `maxSeconds`) until every tracked event is in the queue file.
  bool WaitStored(double maxSeconds);

  // Prints the queue file at `path`, one JSON line per event, oldest first. The number of
  // events, or -1 when the file cannot be read as a queue.
  static int64_t Dump(const std::string& path, std::FILE* out);
  // The endpoint as it may appear in a log: scheme and host, no credentials, path or query.
  static std::string SafeEndpoint(const std::string& endpoint);
  // Whether the endpoint may be used: https, or plain http to this machine only.
  static bool AcceptableEndpoint(const std::string& endpoint);

 private:
  void Work();
  // Without a worker: moves the inbox into the queue file, on the caller's thread.
  void StoreInline();

  std::string path_;
  AnalyticsConfig config_;
  bool uploadsOn_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable stored_;
  std::deque<std::string> inbox_;
  bool stop_ = false;
  int64_t inFlight_ = 0;  // taken from the inbox, not yet written

  std::atomic<bool> stopFlag_{false};
  std::atomic<int64_t> queued_{0};
  std::atomic<int64_t> sent_{0};
  std::atomic<int64_t> failures_{0};
  std::thread worker_;
  std::unique_ptr<AnalyticsQueue> inlineQueue_;  // the queue, without a worker
  int64_t droppedLogged_ = 0;
};

}  // namespace fr
