#!/usr/bin/env bash
# Serves the web build (build/web/) on a local port and prints the address to open on a phone in
# the same network.
#
#   scripts/web-serve.sh [--port N] [--host ADDR] [--no-gzip]     (default port 8080, all addresses)
#
# FR_WEB_DIR serves another folder holding a web build.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${FR_WEB_DIR:-build/web}"
if [ ! -f "$dir/index.html" ]; then
  echo "web-serve: there is no web build in $dir (no index.html)." >&2
  echo "  Build it first with scripts/web-build.sh (it needs the native build and Debian's emscripten:" >&2
  echo "  scripts/web-setup.sh installs that), then run this again." >&2
  exit 1
fi
py=/usr/bin/python3
[ -x "$py" ] || py=python3
exec "$py" scripts/web_serve.py "$dir" "$@"
