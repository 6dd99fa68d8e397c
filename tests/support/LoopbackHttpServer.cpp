/*
 * Runs a small HTTP responder on a background thread. Start binds and listens, then Serve polls
 * for connections and passes them one at a time to Handle, which reads a request, records it and
 * answers. The stop flag and the reply settings are atomics shared with the test's thread, while
 * the recorded bodies are guarded by the mutex.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace fr::test {

bool LoopbackHttpServer::Start(int port) {
  // A restart must first join the old thread, because assigning to a joinable std::thread ends the
  // program. The recorded bodies and the request count carry over.
  Stop();
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) return false;
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  // With port 0 the system picks the number at bind, so the real one is read back here.
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Cleared before the thread starts, or Serve would return at once.
  stop_ = false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void LoopbackHttpServer::Stop() {
  stop_ = true;
  // Join before closing, so Serve never polls a closed descriptor.
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

std::vector<std::string> LoopbackHttpServer::Bodies() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bodies_;
}

void LoopbackHttpServer::Serve() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 20 ms limit bounds how long an idle server takes to notice stop_.
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    Handle(fd);
    ::close(fd);
  }
}

void LoopbackHttpServer::Handle(int fd) {
  // Read the head, then as many body bytes as Content-Length says; give up after 2 s of quiet.
  std::string data;
  size_t bodyStart = std::string::npos;
  size_t want = 0;
  char buf[4096];
  while (!stop_) {
    if (bodyStart != std::string::npos && data.size() >= bodyStart + want) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    data.append(buf, static_cast<size_t>(n));
    if (bodyStart == std::string::npos) {
      const size_t end = data.find("\r\n\r\n");
      if (end == std::string::npos) continue;
      bodyStart = end + 4;
      std::string head = data.substr(0, end);
      // Header names are case-insensitive, so the head is lowered before the search. The 15 below
      // is the length of "content-length:". Without that header `want` stays 0 and the body is
      // recorded as empty.
      for (char& c : head) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      const size_t cl = head.find("content-length:");
      if (cl != std::string::npos) want = std::strtoul(head.c_str() + cl + 15, nullptr, 10);
    }
  }
  if (stop_) return;
  ++requests_;
  const Reply reply = reply_.load();
  if (reply == Reply::Slow) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(slowSeconds_.load());
    while (!stop_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string answer;
  switch (reply) {
    case Reply::Ok:
    case Reply::Slow: {
      // Only an answered request counts as received.
      std::lock_guard<std::mutex> lock(mutex_);
      // Stored before the send, so a client that has its 200 already finds its body in Bodies().
      bodies_.push_back(data.substr(bodyStart, want));
      answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      break;
    }
    case Reply::ServerError:
      answer = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      break;
    case Reply::Garbage:
      answer = "\x01\x02 this is no http \xff\xfe\r\n\r\n";
      break;
  }
  if (stop_) return;
  ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
}

}  // namespace fr::test
