#!/usr/bin/env python3
"""Serves the web build (a folder with index.html, the .js, .wasm and .data) over HTTP.

Files go out with the types browsers insist on (application/wasm for the module, so it can be
compiled while it downloads), gzip-compressed when the browser takes it (each file compressed
once and kept while it stays unchanged), and with no-cache and an ETag: a browser revalidates its
copy on each visit and gets 304 while the file is unchanged, so a rebuilt game is picked up by a
plain reload and an unchanged one is not downloaded again. Ranges and directory listings are not offered: the game asks for whole files.

    web_serve.py DIR [--host 0.0.0.0] [--port 8080] [--no-gzip] [--quiet]

With --port 0 a free port is taken. The first line printed is "serving DIR at http://HOST:PORT/"
(the browser test reads the port from it); then the addresses to open.
"""
import argparse
import gzip
import http.server
import os
import socket
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".css": "text/css; charset=utf-8",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
}
# Already-compressed formats gain nothing from gzip.
NO_GZIP = {".png", ".ico", ".gz"}


class GzipCache:
    """Compressed bodies by path, valid while the file's size and mtime stay the same."""

    def __init__(self):
        self._lock = threading.Lock()
        self._entries = {}

    def get(self, path, stat):
        key = (stat.st_size, stat.st_mtime_ns)
        with self._lock:
            entry = self._entries.get(path)
            if entry and entry[0] == key:
                return entry[1]
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=6)
        with self._lock:
            self._entries[path] = (key, body)
        return body


def make_handler(root, use_gzip, quiet, cache):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "farerush-web"

        def log_message(self, fmt, *args):
            if not quiet:
                sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))

        def _resolve(self):
            rel = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            if rel.endswith("/"):
                rel += "index.html"
            full = os.path.realpath(os.path.join(root, rel.lstrip("/")))
            # Nothing outside the served folder, whatever the request says (../, symlinks).
            if full != root and not full.startswith(root + os.sep):
                return None
            return full if os.path.isfile(full) else None

        def _send(self, head_only):
            path = self._resolve()
            if path is None:
                body = b"not found\n"
                self.send_response(404)
                self.send_header("Content-Type", "text/plain; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if not head_only:
                    self.wfile.write(body)
                return
            ext = os.path.splitext(path)[1].lower()
            stat = os.stat(path)
            accepts = "gzip" in self.headers.get("Accept-Encoding", "")
            zipped = use_gzip and accepts and ext not in NO_GZIP
            # A validator, so that a browser revalidating its copy (no-cache) gets "not modified"
            # instead of the whole file again: what a phone fetched once (the game's package, a
            # map's) comes from its cache on the next visit while the file stays the same.
            etag = '"%x-%x%s"' % (stat.st_size, stat.st_mtime_ns, "-gz" if zipped else "")
            if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
                self.send_response(304)
                self.send_header("ETag", etag)
                self.send_header("Cache-Control", "no-cache")
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return
            body = cache.get(path, stat) if zipped else None
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("ETag", etag)
            if zipped:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body) if zipped else stat.st_size))
            self.end_headers()
            if head_only:
                return
            try:
                if zipped:
                    self.wfile.write(body)
                else:
                    with open(path, "rb") as f:
                        while chunk := f.read(1 << 20):
                            self.wfile.write(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass  # the page went away mid-download (a reload)

        def do_GET(self):
            self._send(False)

        def do_HEAD(self):
            self._send(True)

    return Handler


def lan_addresses():
    """IPv4 addresses a phone on the same network may reach, best guess first."""
    found = []
    try:
        # Connecting a UDP socket sends nothing; it only picks the outgoing interface.
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("10.254.254.254", 1))
            found.append(s.getsockname()[0])
    except OSError:
        pass
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            found.append(info[4][0])
    except OSError:
        pass
    out = []
    for a in found:
        if not a.startswith("127.") and a not in out:
            out.append(a)
    return out


def main():
    ap = argparse.ArgumentParser(description="Serve the web build of the game.")
    ap.add_argument("dir")
    ap.add_argument("--host", default="0.0.0.0")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--no-gzip", action="store_true")
    ap.add_argument("--quiet", action="store_true")
    a = ap.parse_args()
    root = os.path.realpath(a.dir)
    if not os.path.isfile(os.path.join(root, "index.html")):
        print("web_serve: no index.html in %s" % root, file=sys.stderr)
        return 1
    handler = make_handler(root, not a.no_gzip, a.quiet, GzipCache())
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    try:
        server = http.server.ThreadingHTTPServer((a.host, a.port), handler)
    except OSError as e:
        print("web_serve: cannot listen on %s:%d: %s (try --port N)" % (a.host, a.port, e.strerror), file=sys.stderr)
        return 1
    server.daemon_threads = True
    port = server.server_address[1]
    shown = "127.0.0.1" if a.host in ("0.0.0.0", "") else a.host
    print("serving %s at http://%s:%d/" % (root, shown, port), flush=True)
    if a.host in ("0.0.0.0", ""):
        print("  on this machine:   http://localhost:%d/" % port)
        lan = lan_addresses()
        for addr in lan:
            print("  on a phone (same network): http://%s:%d/" % (addr, port))
        if not lan:
            print("  (no network address found for a phone; only this machine can open it)")
    print("  Ctrl-C stops it.", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
