#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fr::test {

// A small HTTP server on 127.0.0.1 for tests of clients that post to a URL. It takes one
// connection at a time, reads one request, records its body and answers as `reply` says.
class LoopbackHttpServer {
 public:
  enum class Reply { Ok, ServerError, Garbage, Slow };

  LoopbackHttpServer() = default;
  ~LoopbackHttpServer() { Stop(); }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Listens on `port` (0: one the system picks). False when the port cannot be had.
  bool Start(int port = 0);
  void Stop();
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }

  void SetReply(Reply r) { reply_ = r; }
  // Slow replies wait this long before answering (cut short by Stop).
  void SetSlowSeconds(double s) { slowSeconds_ = s; }

  // Bodies of the requests received so far, in arrival order.
  std::vector<std::string> Bodies() const;
  int requests() const { return requests_.load(); }

 private:
  void Serve();
  void Handle(int fd);

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<Reply> reply_{Reply::Ok};
  std::atomic<double> slowSeconds_{5.0};
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> bodies_;
  std::thread thread_;
};

}  // namespace fr::test
