#include "platform/WebPackages.h"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fr {

namespace {
WebPackages::Source& TestSource() {
  static WebPackages::Source source;
  return source;
}
}  // namespace

#ifdef __EMSCRIPTEN__

// clang-format off
// The page's side, kept in Module.frPackages: the manifest (written by scripts/web-build.sh into
// the game's own package as /game/packages.json: per package its address, its size and where
// each of its files lies in it) and one record per package asked for. A package is fetched
// whole, checked against its size, then written file by file into the page's file system. Each
// change is a {"event":"package",...} line on the console. A download that stops sending for
// 30 s is given up, as one the network or the server refused.
EM_JS(void, fr_packages_request, (const char* cname), {
  var P = Module.frPackages;
  if (!P) {
    P = Module.frPackages = { manifest: {}, states: {} };
    try {
      P.manifest = JSON.parse(FS.readFile("/game/packages.json", { encoding: "utf8" })).packages || {};
    } catch (e) {
      err("farerush: no package manifest (" + e + "); all content is taken to be in the game's own files");
    }
    P.say = function(o) { o.event = "package"; out(JSON.stringify(o)); };
    P.fetch = function(name) {
      var p = P.manifest[name];
      var s = P.states[name] = { state: 1, got: 0, total: p.bytes, error: "" };
      var t0 = performance.now();
      var ctrl = typeof AbortController === "function" ? new AbortController() : null;
      var stall = 0;
      var stalled = false;
      var watch = function() {
        clearTimeout(stall);
        stall = setTimeout(function() { stalled = true; if (ctrl) ctrl.abort(); }, 30000);
      };
      var data = new Uint8Array(p.bytes);
      var take = function(chunk) {
        if (s.got + chunk.length > data.length) throw new Error("the package is larger than its " + p.bytes + " bytes");
        data.set(chunk, s.got);
        s.got += chunk.length;
        watch();
      };
      P.say({ name: name, state: "fetching", bytes: p.bytes });
      watch();
      fetch(p.url, ctrl ? { signal: ctrl.signal } : {}).then(function(res) {
        if (!res.ok) throw new Error("the server answered " + res.status + (res.statusText ? " " + res.statusText : ""));
        if (!res.body || !res.body.getReader) return res.arrayBuffer().then(function(b) { take(new Uint8Array(b)); });
        var reader = res.body.getReader();
        var pump = function() {
          return reader.read().then(function(r) {
            if (r.done) return;
            take(r.value);
            return pump();
          });
        };
        return pump();
      }).then(function() {
        clearTimeout(stall);
        if (s.got !== p.bytes) throw new Error("only " + s.got + " of its " + p.bytes + " bytes came in");
        p.files.forEach(function(f) {
          FS.mkdirTree(f.path.substring(0, f.path.lastIndexOf("/")));
          FS.writeFile(f.path, data.subarray(f.start, f.end));
        });
        s.state = 0;
        P.say({ name: name, state: "ready", bytes: p.bytes, ms: Math.round(performance.now() - t0) });
      }).catch(function(e) {
        clearTimeout(stall);
        s.state = 2;
        s.error = stalled ? "nothing came in for 30 s" : String(e && e.message ? e.message : e);
        P.say({ name: name, state: "failed", error: s.error });
      });
    };
    P.status = function(name) {
      if (name === "*") {
        var all = { state: 0, got: 0, total: 0, error: "" };
        Object.keys(P.manifest).forEach(function(n) {
          var s = P.states[n] || { state: 1, got: 0, total: P.manifest[n].bytes, error: "" };
          all.got += s.got;
          all.total += s.total;
          if (s.state === 2 && all.state !== 2) { all.state = 2; all.error = n + ": " + s.error; }
          if (s.state === 1 && all.state === 0) all.state = 1;
        });
        return all;
      }
      if (!P.manifest[name]) return { state: 0, got: 1, total: 1, error: "" };
      return P.states[name] || { state: 1, got: 0, total: P.manifest[name].bytes, error: "", idle: true };
    };
  }
  var name = UTF8ToString(cname);
  var names = name === "*" ? Object.keys(P.manifest) : [name];
  names.forEach(function(n) {
    var s = P.states[n];
    if (P.manifest[n] && (!s || s.state === 2)) P.fetch(n);
  });
});

// 0 ready, 1 fetching (or not asked for yet), 2 failed; the progress in thousandths.
EM_JS(int, fr_packages_state, (const char* cname, int* permille), {
  var P = Module.frPackages;
  var name = UTF8ToString(cname);
  if (!P) {
    // Nothing asked for yet: only the manifest can say whether the name is a package.
    _fr_packages_touch();
    P = Module.frPackages;
  }
  var s = P.status(name);
  HEAP32[permille >> 2] = s.total > 0 ? Math.floor(1000 * s.got / s.total) : 1000;
  return s.state;
});

EM_JS(int, fr_packages_listed, (const char* cname), {
  if (!Module.frPackages) _fr_packages_touch();
  return Module.frPackages.manifest[UTF8ToString(cname)] ? 1 : 0;
});

// The reason of a failure, in memory the caller frees.
EM_JS(char*, fr_packages_error, (const char* cname), {
  var s = Module.frPackages ? Module.frPackages.status(UTF8ToString(cname)) : null;
  var text = s && s.error ? s.error : "unknown";
  var n = lengthBytesUTF8(text) + 1;
  var buf = _malloc(n);
  stringToUTF8(text, buf, n);
  return buf;
});
// clang-format on

extern "C" {
// Reads the manifest without fetching anything (a request for a name that is no package).
EMSCRIPTEN_KEEPALIVE void fr_packages_touch() { fr_packages_request(""); }
}

void WebPackages::Request(const std::string& name) {
  if (TestSource().request) return TestSource().request(name);
  fr_packages_request(name.c_str());
}

bool WebPackages::Listed(const std::string& name) {
  if (TestSource().status) return TestSource().status(name).state != State::Ready;
  return fr_packages_listed(name.c_str()) != 0;
}

WebPackages::Status WebPackages::Get(const std::string& name) {
  if (TestSource().status) return TestSource().status(name);
  int permille = 0;
  const int state = fr_packages_state(name.c_str(), &permille);
  Status s;
  s.progress = static_cast<float>(permille) / 1000.0f;
  s.state = state == 0 ? State::Ready : state == 2 ? State::Failed : State::Fetching;
  if (s.state == State::Failed) {
    char* why = fr_packages_error(name.c_str());
    s.error = why;
    std::free(why);
  }
  return s;
}

#else

bool WebPackages::Listed(const std::string& name) {
  return TestSource().status && TestSource().status(name).state != State::Ready;
}

void WebPackages::Request(const std::string& name) {
  if (TestSource().request) TestSource().request(name);
}

WebPackages::Status WebPackages::Get(const std::string& name) {
  if (TestSource().status) return TestSource().status(name);
  return {};
}

#endif

void WebPackages::SetSourceForTests(Source source) { TestSource() = std::move(source); }

}  // namespace fr
