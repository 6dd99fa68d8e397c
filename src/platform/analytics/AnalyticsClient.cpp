/*
 * Turns each game event into a line of JSON, keeps it in a queue file and posts the stored events
 * in batches to the configured endpoint. Track puts the text into an inbox in memory; the worker
 * thread moves the inbox into the file and then uploads from the file, so an event is on disk
 * before it is sent and leaves the disk only after a 2xx answer. Builds without threads store on
 * the caller's thread and do not upload. The mutex guards the inbox, the in-flight count and the
 * stop request; file and network work runs outside it.
 */
#include "platform/analytics/AnalyticsClient.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/BackgroundWork.h"
#include "platform/Log.h"
#include "platform/analytics/AnalyticsQueue.h"
#include "platform/analytics/AnalyticsUploader.h"

namespace fr {

namespace {

using Clock = std::chrono::steady_clock;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// scheme, host (no user info, no port) of an URL; empty host when it has none.
void SplitUrl(const std::string& url, std::string* scheme, std::string* host) {
  // Without "://" both outputs stay as the caller passed them, here empty, which the callers read
  // as unusable.
  const size_t colon = url.find("://");
  if (colon == std::string::npos) return;
  *scheme = Lower(url.substr(0, colon));
  std::string rest = url.substr(colon + 3);
  // The path goes first, so that an "@" inside it is not taken for the end of the user info:
  // "u:p@Host:8443/a@b" becomes "u:p@Host:8443", then "Host:8443", then "host".
  rest = rest.substr(0, rest.find_first_of("/?#"));
  const size_t at = rest.rfind('@');
  if (at != std::string::npos) rest = rest.substr(at + 1);
  // A bracketed IPv6 host contains colons itself, so it is cut after "]" instead. With no "]",
  // npos + 1 wraps to 0 and the host comes out empty.
  if (!rest.empty() && rest[0] == '[') {
    *host = Lower(rest.substr(0, rest.find(']') + 1));
  } else {
    *host = Lower(rest.substr(0, rest.find(':')));
  }
}

}  // namespace

// For log lines: user info, port, path and query are left out, since they can carry credentials.
std::string AnalyticsClient::SafeEndpoint(const std::string& endpoint) {
  std::string scheme, host;
  SplitUrl(endpoint, &scheme, &host);
  if (scheme.empty() || host.empty()) return "(unusable address)";
  return scheme + "://" + host;
}

// Plain http passes only for the loopback names, where the events do not leave the machine.
bool AnalyticsClient::AcceptableEndpoint(const std::string& endpoint) {
  std::string scheme, host;
  SplitUrl(endpoint, &scheme, &host);
  if (host.empty()) return false;
  if (scheme == "https") return true;
  return scheme == "http" && (host == "127.0.0.1" || host == "localhost" || host == "[::1]");
}

bool AnalyticsClient::CanUpload() { return BackgroundWork::kThreads && AnalyticsUploader::kAvailable; }

AnalyticsClient::AnalyticsClient(std::string queuePath, AnalyticsConfig config)
    : path_(std::move(queuePath)), config_(std::move(config)) {
  config_.batchSize = std::max(1, config_.batchSize);
  config_.maxQueuedEvents = std::max<int64_t>(1, config_.maxQueuedEvents);
  config_.retryInitialSeconds = std::max(0.01, config_.retryInitialSeconds);
  // Comes after the initial delay is raised, so the maximum is never below it: initial 5 and
  // maximum 2 give 5 and 5.
  config_.retryMaxSeconds = std::max(config_.retryInitialSeconds, config_.retryMaxSeconds);
  if (!config_.endpoint.empty()) {
    if (!CanUpload()) {
      Log::Info("analytics: this build does not upload; events are kept in the queue");
    } else if (AcceptableEndpoint(config_.endpoint)) {
      uploadsOn_ = true;
      Log::Info("analytics: uploading to " + SafeEndpoint(config_.endpoint));
    } else {
      Log::Warning("analytics: the endpoint " + SafeEndpoint(config_.endpoint) +
                   " is not https; events are kept but not sent");
    }
  }
  if (!BackgroundWork::kThreads) {
    inlineQueue_ = std::make_unique<AnalyticsQueue>();
    inlineQueue_->Open(path_, config_.maxQueuedEvents);
    queued_ = inlineQueue_->Count();
    return;
  }
  // Started last, because Work reads the path, the adjusted config and uploadsOn_ without the
  // mutex.
  worker_ = std::thread([this] { Work(); });
}

AnalyticsClient::~AnalyticsClient() {
  if (inlineQueue_) {
    StoreInline();
    if (!inbox_.empty()) {
      Log::Warning("analytics: " + std::to_string(inbox_.size()) + " events could not be stored and are lost");
    }
    return;
  }
  {
    // Set under the mutex, so it cannot fall between the worker's check and its sleep; that
    // wake-up would be lost and the join could hang.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  stopFlag_ = true;
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void AnalyticsClient::Track(const std::string& name, const std::map<std::string, std::string>& data) {
  nlohmann::json j;
  j["name"] = name;
  j["data"] = data;
  j["time"] = static_cast<int64_t>(std::time(nullptr));
  // Invalid UTF-8 in a name or value is replaced; the default handler would throw into game code.
  std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    inbox_.push_back(std::move(text));
    // The inbox is bounded like the file: it only grows while the file cannot be written.
    while (static_cast<int64_t>(inbox_.size()) > config_.maxQueuedEvents) inbox_.pop_front();
  }
  if (inlineQueue_) {
    StoreInline();
    return;
  }
  wake_.notify_one();
}

void AnalyticsClient::StoreInline() {
  std::vector<std::string> taken;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    taken.assign(std::make_move_iterator(inbox_.begin()), std::make_move_iterator(inbox_.end()));
    inbox_.clear();
  }
  if (taken.empty()) return;
  if (!inlineQueue_->isOpen()) inlineQueue_->Open(path_, config_.maxQueuedEvents);
  if (!inlineQueue_->Push(taken)) {
    // Not stored: held in memory (bounded) and tried again with the next event.
    std::lock_guard<std::mutex> lock(mutex_);
    // Pushed to the front in reverse, which restores the order: taken a, b with c newly arrived
    // gives a, b, c. The trim below then drops the oldest first.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) inbox_.push_front(std::move(*it));
    while (static_cast<int64_t>(inbox_.size()) > config_.maxQueuedEvents) inbox_.pop_front();
    return;
  }
  queued_ = inlineQueue_->Count();
  if (inlineQueue_->dropped() > droppedLogged_) {
    Log::Warning("analytics: queue full, dropped the oldest " + std::to_string(inlineQueue_->dropped() - droppedLogged_) +
                 " events");
    droppedLogged_ = inlineQueue_->dropped();
  }
}

bool AnalyticsClient::WaitStored(double maxSeconds) {
  if (inlineQueue_) {
    std::lock_guard<std::mutex> lock(mutex_);
    return inbox_.empty();  // nothing else would store them while the caller waits
  }
  // Covers storing, not uploading. The in-flight count matters because the inbox is already empty
  // while the worker is still writing its events.
  std::unique_lock<std::mutex> lock(mutex_);
  return stored_.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                          [this] { return inbox_.empty() && inFlight_ == 0; });
}

void AnalyticsClient::Work() {
  AnalyticsQueue queue;
  queue.Open(path_, config_.maxQueuedEvents);
  queued_ = queue.Count();
  double backoff = 0.0;
  Clock::time_point nextAttempt = Clock::now();
  int64_t droppedLogged = 0;

  for (;;) {
    std::vector<std::string> taken;
    bool stopping = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      auto ready = [this] { return stop_ || !inbox_.empty(); };
      // With events left to send, the sleep ends at nextAttempt; after a success that time has
      // already passed, so full batches follow one another without a pause.
      if (uploadsOn_ && queued_ > 0) {
        wake_.wait_until(lock, nextAttempt, ready);
      } else {
        wake_.wait(lock, ready);
      }
      taken.assign(std::make_move_iterator(inbox_.begin()), std::make_move_iterator(inbox_.end()));
      inbox_.clear();
      inFlight_ = static_cast<int64_t>(taken.size());
      // Read under the lock that emptied the inbox, so the last pass holds every event tracked
      // before the stop.
      stopping = stop_;
    }
    if (!taken.empty() && !queue.isOpen()) queue.Open(path_, config_.maxQueuedEvents);
    if (!taken.empty() && !queue.Push(taken)) {
      // Not stored: hold them in memory and try the file again a second later.
      std::unique_lock<std::mutex> lock(mutex_);
      for (auto it = taken.rbegin(); it != taken.rend(); ++it) inbox_.push_front(std::move(*it));
      while (static_cast<int64_t>(inbox_.size()) > config_.maxQueuedEvents) inbox_.pop_front();
      inFlight_ = 0;
      if (stopping) {
        Log::Warning("analytics: " + std::to_string(inbox_.size()) + " events could not be stored and are lost");
        break;
      }
      // Waits for the stop alone: the events put back would satisfy `ready` at once and make the
      // loop spin on a failing file.
      wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; });
      continue;
    }
    // The count first: a caller woken by WaitStored reads it and must see these events in it.
    queued_ = queue.Count();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      inFlight_ = 0;
    }
    stored_.notify_all();
    if (queue.dropped() > droppedLogged) {
      Log::Warning("analytics: queue full, dropped the oldest " + std::to_string(queue.dropped() - droppedLogged) +
                   " events");
      droppedLogged = queue.dropped();
    }
    if (stopping) break;
    // A new event can wake the loop before the retry is due; it is stored, but the backoff still
    // holds.
    if (!uploadsOn_ || queued_ == 0 || Clock::now() < nextAttempt) continue;

    const std::vector<AnalyticsQueue::Entry> batch = queue.Peek(config_.batchSize);
    if (batch.empty()) continue;
    nlohmann::json events = nlohmann::json::array();
    for (const auto& e : batch) {
      nlohmann::json ev = nlohmann::json::parse(e.json, nullptr, false);
      // An unreadable entry is sent as an object with just its id, so it is removed with its batch
      // and cannot block the queue.
      if (ev.is_discarded()) ev = nlohmann::json::object();
      ev["id"] = e.id;
      events.push_back(std::move(ev));
    }
    const std::string body = nlohmann::json{{"events", std::move(events)}}.dump();
    const AnalyticsUploader::Result r =
        AnalyticsUploader::Post(config_.endpoint, body, config_.requestTimeoutSeconds, &stopFlag_);
    if (r.status >= 200 && r.status < 300) {
      queue.RemoveThrough(batch.back().id);
      // The count before the sent figure: a caller that waits on sent() then reads queued().
      queued_ = queue.Count();
      sent_ += static_cast<int64_t>(batch.size());
      backoff = 0.0;
      nextAttempt = Clock::now();
      continue;
    }
    ++failures_;
    // Doubles up to the maximum: 5 and 60 give 5, 10, 20, 40, 60, 60. A success resets it to 0, so
    // the next failure starts at the initial delay again.
    backoff = backoff <= 0.0 ? config_.retryInitialSeconds : std::min(backoff * 2.0, config_.retryMaxSeconds);
    nextAttempt = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(backoff));
    if (!stopFlag_) {
      const std::string why = r.status ? "status " + std::to_string(r.status) : r.error;
      Log::Info("analytics: upload failed (" + why + "); " + std::to_string(queued_.load()) +
                " events kept, next try in " + std::to_string(static_cast<int>(backoff * 1000.0)) + " ms");
    }
  }
}

// Writes one JSON object per line and returns how many, or -1 when the file cannot be opened.
int64_t AnalyticsClient::Dump(const std::string& path, std::FILE* out) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return 0;  // nothing was ever queued
  AnalyticsQueue queue;
  if (!queue.Open(path, INT64_MAX)) return -1;
  int64_t n = 0;
  int64_t after = 0;
  constexpr int kPage = 1000;  // a full queue never sits in memory at once
  for (;;) {
    const std::vector<AnalyticsQueue::Entry> page = queue.Peek(kPage, after);
    for (const auto& e : page) {
      nlohmann::json ev = nlohmann::json::parse(e.json, nullptr, false);
      if (ev.is_discarded()) ev = nlohmann::json::object();
      ev["id"] = e.id;
      std::fprintf(out, "%s\n", ev.dump().c_str());
      // The last id is the cursor for the next page. 2,500 events come as 1,000, 1,000 and 500,
      // and the short page ends the loop; exactly 2,000 take a third, empty page.
      after = e.id;
      ++n;
    }
    if (static_cast<int>(page.size()) < kPage) break;
  }
  return n;
}

}  // namespace fr
