#!/usr/bin/env bash
# Opt-in set-up of the browser tooling: Debian's emscripten (the web build) and Chromium (the
# browser test), then the test's npm packages (playwright-core, pinned by tests/web's lock file;
# it never downloads a browser of its own). Installs only what is missing; safe to run again.
#
#   scripts/web-setup.sh            emscripten, chromium and the npm packages
#   scripts/web-setup.sh --test     only what the browser test needs (chromium, npm packages)
#
# A Chromium installed elsewhere is used instead of Debian's when CHROMIUM names it.
set -euo pipefail
cd "$(dirname "$0")/.."

want=(emscripten chromium)
case "${1:-}" in
  --test) want=(chromium) ;;
  "") ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  if [ "$p" = chromium ] && [ -n "${CHROMIUM:-}" ]; then
    [ -x "$CHROMIUM" ] || { echo "web-setup: CHROMIUM=$CHROMIUM is not an executable" >&2; exit 1; }
    continue
  fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "web-setup: missing Debian packages need root to install: ${missing[*]}" >&2
      echo "  run this once as root (or install sudo): $0 ${1:-}" >&2
      exit 1
    fi
    SUDO="sudo"
  fi
  # chromium is some 100 MB with what it needs, emscripten (with clang/lld/binaryen) some 300 MB.
  echo "web-setup: installing ${missing[*]} (once)"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The lock file pins playwright-core; npm ci installs exactly that, and only when it changed.
lock=tests/web/package-lock.json
stamp=tests/web/node_modules/.farerush-lock
if [ ! -f "$stamp" ] || ! cmp -s "$lock" "$stamp"; then
  echo "web-setup: npm ci in tests/web"
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  cp "$lock" "$stamp"
fi
