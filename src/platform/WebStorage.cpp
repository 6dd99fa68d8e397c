#include "platform/WebStorage.h"

#include "platform/Log.h"
#include "platform/Prefs.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fr {

namespace {
struct State {
  bool mounted = false;
  bool syncing = false;
  bool again = false;
  std::function<void()> then;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

#ifdef __EMSCRIPTEN__

// clang-format off
// Mounts IndexedDB at the folder and loads it; calls back with an error text (empty: loaded).
EM_JS(void, fr_storage_mount, (const char* dir), {
  var path = UTF8ToString(dir);
  var done = function(err) {
    var text = err ? String(err && err.message ? err.message : err) : "";
    var n = lengthBytesUTF8(text) + 1;
    var buf = _malloc(n);
    stringToUTF8(text, buf, n);
    _fr_storage_loaded(buf);
    _free(buf);
  };
  try {
    FS.mkdirTree(path);
    if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("this browser gives no storage");
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    setTimeout(function() { done(e); }, 0);
    return;
  }
  FS.syncfs(true, function(err) { done(err); });
});

// Copies the mounted folders into IndexedDB; calls back with an error text (empty: kept).
EM_JS(void, fr_storage_sync, (), {
  FS.syncfs(false, function(err) {
    var text = err ? String(err && err.message ? err.message : err) : "";
    var n = lengthBytesUTF8(text) + 1;
    var buf = _malloc(n);
    stringToUTF8(text, buf, n);
    _fr_storage_synced(buf);
    _free(buf);
  });
});
// clang-format on

extern "C" {

EMSCRIPTEN_KEEPALIVE void fr_storage_loaded(const char* error) {
  State& s = S();
  const std::string why = error ? error : "";
  if (why.empty()) {
    s.mounted = true;
    // Every write of the store is copied into the browser's storage.
    Prefs::SetWrittenHook([] { WebStorage::Persist(); });
  } else {
    Log::Error("the browser's storage is refused (" + why + "); progress is kept in memory only");
    Prefs::SetDurable(false, "the browser's storage is refused: " + why);
  }
  auto then = std::move(s.then);
  s.then = nullptr;
  if (then) then();
}

EMSCRIPTEN_KEEPALIVE void fr_storage_synced(const char* error) {
  State& s = S();
  s.syncing = false;
  const std::string why = error ? error : "";
  Prefs::SetDurable(why.empty(), "the browser's storage refused the copy: " + why);
  if (s.again) {
    s.again = false;
    WebStorage::Persist();
  }
}

// The page shell calls this on visibilitychange to hidden and on pagehide.
EMSCRIPTEN_KEEPALIVE void fr_page_hidden() { WebStorage::PageHidden(); }

}  // extern "C"

void WebStorage::Mount(const std::string& dir, std::function<void()> then) {
  S().then = std::move(then);
  fr_storage_mount(dir.c_str());
}

void WebStorage::Persist() {
  State& s = S();
  if (!s.mounted) return;
  if (s.syncing) {
    s.again = true;
    return;
  }
  s.syncing = true;
  fr_storage_sync();
}

#else

void WebStorage::Mount(const std::string&, std::function<void()> then) {
  if (then) then();
}

void WebStorage::Persist() {}

#endif

void WebStorage::PageHidden() {
  // A flush that writes copies through the store's hook; the analytics queue may have changed
  // without one, so a copy is asked for either way (it joins one under way).
  Prefs::Flush();
  Persist();
}

bool WebStorage::mounted() { return S().mounted; }

}  // namespace fr
