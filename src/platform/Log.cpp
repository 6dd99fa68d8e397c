/*
 * Sends each line to stderr unless switched off, to a log file if one is open, and to the
 * registered sinks, with the shared state behind one mutex. Info, Warning and Error all go through
 * Write, which flushes the file after each line and rotates it once the counted size reaches the
 * limit. LogCapture registers a sink for its own lifetime and gathers the lines as text.
 */
#include "platform/Log.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace fr {

namespace {
struct LogState {
  std::mutex mu;  // the async file reader may log from its worker
  FILE* file = nullptr;
  std::string path;
  long long written = 0;  // size of the file so far
  long long limit = 2LL << 20;
  int keep = 2;
  bool toStderr = true;
  int nextId = 1;
  std::map<int, Log::Sink> sinks;
};
LogState& S() {
  static LogState s;
  return s;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Warning: return "[warn] ";
    case LogLevel::Error: return "[error] ";
    default: return "";
  }
}
// Moves the full file aside (path.1 .. path.keep, the oldest dropped) and opens a new one.
// Called with the lock held.
void Rotate(LogState& s) {
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  // Errors are ignored because the numbered files need not exist yet.
  std::error_code ec;
  if (s.keep <= 0) {
    std::filesystem::remove(s.path, ec);
  } else {
    std::filesystem::remove(s.path + "." + std::to_string(s.keep), ec);
    // Goes from the oldest down so that no file overwrites one still to be moved. With keep 3, .3
    // is removed, .2 becomes .3, .1 becomes .2 and the full file becomes .1.
    for (int i = s.keep - 1; i >= 1; --i) {
      std::filesystem::rename(s.path + "." + std::to_string(i), s.path + "." + std::to_string(i + 1), ec);
    }
    std::filesystem::rename(s.path, s.path + ".1", ec);
  }
  s.file = std::fopen(s.path.c_str(), "a");
  s.written = 0;
}
}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
  auto& s = S();
  std::map<int, Sink> sinks;
  std::string text(line);
  {
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.toStderr) std::fprintf(stderr, "%s%s\n", Prefix(level), text.c_str());
    if (s.file) {
      const int n = std::fprintf(s.file, "%s%s\n", Prefix(level), text.c_str());
      std::fflush(s.file);
      s.written += n > 0 ? n : 0;
      // Tested after the write, so a line is never split between files and the file may pass the
      // limit by part of one line.
      if (s.written >= s.limit) Rotate(s);
    }
    // The sinks are copied and called after the lock is released, so a sink can add or remove
    // sinks without deadlock.
    sinks = s.sinks;
  }
  for (auto& [id, sink] : sinks) sink(level, text);
}

bool Log::OpenFile(const std::string& path) {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.file) std::fclose(s.file);
  s.file = std::fopen(path.c_str(), "a");
  s.path = s.file ? path : std::string();
  s.written = 0;
  if (s.file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The file is opened for appending, so what it already holds counts towards the limit.
    s.written = ec ? 0 : static_cast<long long>(size);
    if (s.written >= s.limit) Rotate(s);
  }
  return s.file != nullptr;
}

void Log::SetFileLimit(long long bytes, int keep) {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  // The new values take effect at the next write or open. A limit of 1 rotates after every line,
  // and keep 0 deletes the full file.
  s.limit = bytes > 0 ? bytes : 1;
  s.keep = keep < 0 ? 0 : keep;
}

void Log::CloseFile() {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.path.clear();
}

const std::string& Log::FilePath() { return S().path; }

void Log::SetStderr(bool on) {
  std::lock_guard<std::mutex> lock(S().mu);
  S().toStderr = on;
}

int Log::AddSink(Sink sink) {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  int id = s.nextId++;
  s.sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard<std::mutex> lock(S().mu);
  S().sinks.erase(id);
}

LogCapture::LogCapture() {
  // The sink holds a pointer to this object, so the destructor must unregister it.
  id_ = Log::AddSink([this](LogLevel, const std::string& line) {
    text_ += line;
    text_ += '\n';
  });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

int LogCapture::Count(std::string_view s) const {
  int n = 0;
  // Continues after each match, so overlaps are not counted: "aa" occurs twice in "aaaa".
  for (size_t p = text_.find(s); p != std::string::npos; p = text_.find(s, p + s.size())) ++n;
  return n;
}

}  // namespace fr
