#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace fr {

// The durable store of analytics events not yet acknowledged by the server: one SQLite file
// of its own. Each event is kept as its JSON text under an id that grows and is never reused
// within the file, so a batch can be removed exactly once it was acknowledged.
//
// Bounded: past `maxEvents` the oldest events are dropped first. A file that cannot be read
// as a queue (damaged, not a database, wrong layout) is renamed aside and a fresh one made.
// Not thread-safe: one thread owns an open queue.
class AnalyticsQueue {
 public:
  struct Entry {
    int64_t id = 0;
    std::string json;  // {"name":..,"data":{..},"time":..}
  };

  AnalyticsQueue() = default;
  ~AnalyticsQueue();
  AnalyticsQueue(const AnalyticsQueue&) = delete;
  AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

  // Opens (or creates) the queue file. False, with the reason logged, when no queue could be
  // had even after setting a bad file aside.
  bool Open(const std::string& path, int64_t maxEvents);
  void Close();
  bool isOpen() const { return db_ != nullptr; }
  // The name the last damaged file was moved to (empty when none was).
  const std::string& setAsidePath() const { return setAside_; }

  // Appends events in one transaction, then trims the oldest past the bound. False on a
  // write error (the events are then not stored).
  bool Push(const std::vector<std::string>& jsonEvents);
  // The oldest `limit` events with an id above `afterId`, oldest first.
  std::vector<Entry> Peek(int limit, int64_t afterId = 0);
  // Removes every event with an id up to and including `lastId`.
  bool RemoveThrough(int64_t lastId);
  int64_t Count();
  // How many events the bound has dropped since this queue was opened.
  int64_t dropped() const { return dropped_; }

 private:
  bool OpenFile(const std::string& path, std::string* problem, bool* broken);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::string setAside_;
  int64_t maxEvents_ = 0;
  int64_t dropped_ = 0;
};

}  // namespace fr
