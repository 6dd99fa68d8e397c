/*
 * Turns a URL into the bytes of a plain file or a zip entry, either inside Read or on one worker
 * thread. Read queues a request and starts the worker if none is running; the worker takes
 * requests from the front and gives each to Serve, which parses the URL, picks a reader and
 * finishes the request. The readers return an error text, empty on success. Shutdown joins the
 * worker and ends the requests it never reached with an error.
 */
#include "platform/FileReader.h"

#include <atomic>

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/BackgroundWork.h"

namespace fr {

namespace {

constexpr size_t kChunk = 256 * 1024;
constexpr const char* kFilePrefix = "file://";
constexpr const char* kJarPrefix = "jar:file://";

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string TooLarge(uint64_t size) {
  return "file too large: " + std::to_string(size) + " bytes (the limit is " +
         std::to_string(FileReader::kMaxBytes) + ")";
}

using Progress = std::function<void(float)>;

// Returns an empty text on success. After a failure part way, out may still hold the chunks read
// so far, which Serve drops.
std::string ReadPlainFile(const std::string& path, std::vector<uint8_t>& out, const Progress& progress) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return "file not found";
    return "cannot open " + path + ": " + std::strerror(errno);
  }
  // Checked before opening, because opening a FIFO could block the worker until a writer appears.
  if (!S_ISREG(st.st_mode)) return "not a regular file: " + path;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > FileReader::kMaxBytes) return TooLarge(size);

  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return errno == ENOENT ? "file not found" : "cannot open " + path + ": " + std::strerror(errno);
  out.reserve(size);
  uint8_t buf[kChunk];
  std::string error;
  for (;;) {
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    out.insert(out.end(), buf, buf + n);
    // The file may grow while it is read; the limit holds all the same.
    if (out.size() > FileReader::kMaxBytes) {
      error = TooLarge(out.size());
      break;
    }
    // An empty file would divide by zero, and a file that grows while being read would pass 1
    // without the min.
    if (size > 0) progress(static_cast<float>(std::min<uint64_t>(out.size(), size)) / static_cast<float>(size));
    // fread comes back short only at the end or on an error. A 600 KB file gives 256, 256 and 88
    // KB; one of exactly 512 KB needs a third read that returns 0.
    if (n < sizeof buf) {
      if (std::ferror(f)) error = "cannot read " + path + ": " + std::strerror(errno);
      break;
    }
  }
  std::fclose(f);
  return error;
}

std::string ZipErrorText(int code) {
  zip_error_t ze;
  zip_error_init_with_code(&ze, code);
  std::string text = zip_error_strerror(&ze);
  zip_error_fini(&ze);
  return text;
}

std::string ReadZipEntry(const std::string& archive, const std::string& entry, std::vector<uint8_t>& out,
                         const Progress& progress) {
  int code = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &code);
  if (!za) return "cannot open archive " + archive + ": " + ZipErrorText(code);
  std::string error;
  auto where = [&] { return entry + " in " + archive; };
  const zip_int64_t index = zip_name_locate(za, entry.c_str(), 0);
  zip_stat_t st;
  zip_stat_init(&st);
  // A name ending in a slash is a folder entry, which has no content to read.
  if (index < 0 || (!entry.empty() && entry.back() == '/')) {
    error = "no entry " + where();
  } else if (zip_stat_index(za, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    error = "cannot read entry " + where() + ": " + zip_strerror(za);
  } else if (st.size > FileReader::kMaxBytes) {
    error = TooLarge(st.size);
  } else if (zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(index), 0); !zf) {
    error = "cannot read entry " + where() + ": " + zip_strerror(za);
  } else {
    // The stated size has passed the limit check above, so this allocation is bounded by
    // kMaxBytes.
    out.resize(st.size);
    uint64_t got = 0;
    while (got < st.size) {
      const zip_int64_t n = zip_fread(zf, out.data() + got, std::min<uint64_t>(kChunk, st.size - got));
      if (n <= 0) break;
      got += static_cast<uint64_t>(n);
      progress(static_cast<float>(got) / static_cast<float>(st.size));
    }
    // One more read reaches the end of the stream, where the checksum is verified.
    uint8_t extra = 0;
    // An empty entry skips the loop but still makes this read. If the loop stopped early, -1 leads
    // straight to the error branch.
    const zip_int64_t tail = got == st.size ? zip_fread(zf, &extra, 1) : -1;
    if (tail < 0) {
      error = "cannot read entry " + where() + ": " + zip_file_strerror(zf);
    } else if (tail > 0) {
      error = "cannot read entry " + where() + ": longer than its stated size";
    }
    if (got != st.size && error.empty()) error = "cannot read entry " + where() + ": truncated";
    zip_fclose(zf);
  }
  // Closes the archive without writing anything back; the entry's handle has been closed before
  // this.
  zip_discard(za);
  if (!error.empty()) out.clear();
  return error;
}

// Splits a URL into what to read; returns false when it is not one of the two forms.
bool ParseUrl(const std::string& url, bool& isJar, std::string& path, std::string& entry) {
  // The paths are later passed as C strings, which an embedded NUL would cut short.
  if (url.find('\0') != std::string::npos) return false;
  if (StartsWith(url, kJarPrefix)) {
    const std::string rest = url.substr(std::strlen(kJarPrefix));
    const size_t bang = rest.find("!/");
    if (bang == std::string::npos) return false;
    isJar = true;
    path = rest.substr(0, bang);
    entry = rest.substr(bang + 2);
    return !path.empty() && path[0] == '/' && !entry.empty();
  }
  if (StartsWith(url, kFilePrefix)) {
    isJar = false;
    path = url.substr(std::strlen(kFilePrefix));
    return !path.empty() && path[0] == '/';
  }
  return false;
}

// The mutex mu guards the queue, the thread handle and both flags. Stop takes stopMu before mu and
// holds it throughout, so a second Stop waits for the first.
struct Worker {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::shared_ptr<FileRequest>> queue;
  std::thread thread;
  bool running = false;  // a thread serves the queue (or is being stopped)
  bool stop = false;
  std::mutex stopMu;     // one Stop at a time

  // Stops and joins the thread; returns the requests it never reached.
  std::deque<std::shared_ptr<FileRequest>> Stop() {
    std::lock_guard<std::mutex> one(stopMu);
    std::thread t;
    {
      std::lock_guard<std::mutex> lock(mu);
      stop = true;
      // The handle is moved out so that the join happens without mu, which the worker must lock to
      // see the stop flag.
      t = std::move(thread);
    }
    cv.notify_all();
    if (t.joinable()) t.join();
    std::deque<std::shared_ptr<FileRequest>> left;
    std::lock_guard<std::mutex> lock(mu);
    // This includes requests queued during the join: running was still true then, so Read started
    // no new thread for them.
    left.swap(queue);
    running = false;
    stop = false;
    return left;
  }

  // Requests still queued at exit are dropped with the worker: nobody is left to poll them.
  ~Worker() { Stop(); }
};

// Built on first use. Its destructor joins the thread at exit, since destroying a joinable
// std::thread terminates the program.
Worker& W() {
  static Worker w;
  return w;
}

}  // namespace

void FileReader::Serve(FileRequest& req) {
  std::vector<uint8_t> bytes;
  std::string error;
  bool isJar = false;
  std::string path, entry;
  auto progress = [&req](float p) { req.SetProgress(p); };
  if (!ParseUrl(req.url(), isJar, path, entry)) {
    error = "unsupported URL: " + req.url();
  } else if (isJar) {
    error = ReadZipEntry(path, entry, bytes, progress);
  } else {
    error = ReadPlainFile(path, bytes, progress);
  }
  // A plain file can fail after some chunks have arrived; a failed request must not show part of a
  // file.
  if (!error.empty()) bytes.clear();
  req.Finish(std::move(bytes), std::move(error));
}

void FileReader::Abandon(FileRequest& req) { req.Finish({}, "the file reader was shut down"); }

namespace {
std::atomic<bool> gBlocking{false};
}

void FileReader::SetBlocking(bool on) { gBlocking.store(on); }

std::shared_ptr<FileRequest> FileReader::Read(const std::string& url) {
  auto req = std::make_shared<FileRequest>(url);
  // Served here, the request is already done when returned, and it does not wait for requests
  // queued earlier.
  if (gBlocking.load() || !BackgroundWork::kThreads) {
    Serve(*req);
    return req;
  }
  Worker& w = W();
  {
    std::lock_guard<std::mutex> lock(w.mu);
    w.queue.push_back(req);
    if (!w.running) {
      w.running = true;
      // Started with mu held, so the new thread waits at its own lock until this block ends.
      w.thread = std::thread([&w] {
        for (;;) {
          std::shared_ptr<FileRequest> next;
          {
            std::unique_lock<std::mutex> lock(w.mu);
            w.cv.wait(lock, [&w] { return w.stop || !w.queue.empty(); });
            // Tested before the queue is touched, so pending requests stay there for Stop to hand
            // back.
            if (w.stop) return;
            next = std::move(w.queue.front());
            w.queue.pop_front();
          }
          // Runs without the lock, so Read can queue more while a file is being read.
          Serve(*next);
        }
      });
    }
  }
  w.cv.notify_one();
  return req;
}

// A request already taken from the queue is finished normally before the join returns. With no
// worker running this only empties the queue.
void FileReader::Shutdown() {
  for (auto& req : W().Stop()) Abandon(*req);
}

}  // namespace fr
