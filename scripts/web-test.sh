#!/usr/bin/env bash
# The browser test of the web build: Debian's Chromium (headless, WebGL2 in software) driven by
# playwright-core on a phone-sized page with touch; see docs/web.md ("Serve and test").
#
#   scripts/web-test.sh [--skip-if-missing]
#
# Tests build/web/ (FR_WEB_DIR names another folder). Installs Chromium and the npm packages
# when missing (scripts/web-setup.sh --test). With --skip-if-missing, a missing web build or a
# browser that cannot be had prints one line and exits 0 (what CI wants); without it, that is an
# error. The whole run is bounded to FR_WEB_TEST_TIMEOUT seconds (default 480).
set -euo pipefail
cd "$(dirname "$0")/.."
skip_ok=0
[ "${1:-}" = "--skip-if-missing" ] && skip_ok=1
dir="${FR_WEB_DIR:-build/web}"

skip() {
  if [ "$skip_ok" = 1 ]; then
    echo "web-test: skipped: $1"
    exit 0
  fi
  echo "web-test: $1" >&2
  exit 1
}

[ -f "$dir/index.html" ] || skip "no web build in $dir (build it with scripts/web-build.sh)"
command -v node >/dev/null 2>&1 || skip "node is not installed (Debian's nodejs)"
if ! scripts/web-setup.sh --test >/tmp/farerush-web-setup.$$ 2>&1; then
  msg=$(tail -3 /tmp/farerush-web-setup.$$ | tr '\n' ' ')
  rm -f /tmp/farerush-web-setup.$$
  skip "Chromium or the test's npm packages could not be installed: $msg"
fi
cat /tmp/farerush-web-setup.$$
rm -f /tmp/farerush-web-setup.$$

export FR_WEB_DIR="$(cd "$dir" && pwd)"
start=$(date +%s)
rc=0
timeout --kill-after=10 "${FR_WEB_TEST_TIMEOUT:-480}" \
  node --test --test-concurrency=1 tests/web/tutorial.test.mjs tests/web/packages.test.mjs || rc=$?
echo "web-test: $(( $(date +%s) - start )) s"
[ "$rc" = 124 ] && echo "web-test: stopped after ${FR_WEB_TEST_TIMEOUT:-480} s" >&2
exit "$rc"
