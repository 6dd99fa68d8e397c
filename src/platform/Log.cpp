#include "platform/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace fr {

namespace {
struct LogState {
  std::mutex mu;  // the async file reader may log from its worker
  FILE* file = nullptr;
  std::string path;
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
      std::fprintf(s.file, "%s%s\n", Prefix(level), text.c_str());
      std::fflush(s.file);
    }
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
  return s.file != nullptr;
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
  id_ = Log::AddSink([this](LogLevel, const std::string& line) {
    text_ += line;
    text_ += '\n';
  });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

int LogCapture::Count(std::string_view s) const {
  int n = 0;
  for (size_t p = text_.find(s); p != std::string::npos; p = text_.find(s, p + s.size())) ++n;
  return n;
}

}  // namespace fr
