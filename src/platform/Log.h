#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace fr {

enum class LogLevel { Info, Warning, Error };

// The engine's debug log: plain UTF-8 text lines to stderr and, once opened, to a log file.
// Tests and tools may add sinks to see every line.
class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  // Appends to `path` from now on (the folder must exist). Returns false when it cannot open.
  // The file is bounded: once it passes the size limit it becomes `path`.1 (the one before
  // becomes `path`.2, and so on up to the number of old files kept) and a new one starts.
  static bool OpenFile(const std::string& path);
  // Size limit of the log file in bytes and how many old files are kept (default 2 MiB, 2).
  static void SetFileLimit(long long bytes, int keep);
  static void CloseFile();
  static const std::string& FilePath();
  // Lines to stderr are on by default; headless demos and tests can quiet them.
  static void SetStderr(bool on);

  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects every log line while alive; for tests and the scripted-run printer.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& text() const { return text_; }
  bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
  int Count(std::string_view s) const;
  void Clear() { text_.clear(); }

 private:
  int id_;
  std::string text_;
};

}  // namespace fr
