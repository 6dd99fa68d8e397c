#!/usr/bin/env bash
# Figures of the web build on this machine, printed as one table (the one in docs/web.md):
#  - download sizes of the .wasm, .js, .data and the page, raw and gzip -9 (what comes before
#    the first frame), and of each map's package (fetched when a stage on the map starts);
#  - navigation to the menu's first interactive frame in headless Chromium (median of 3 fresh
#    browsers), next to the native cold start to the same frame (bench/cold_start_menu.sh);
#  - a scripted drive (stage 1 with assets/demo/stage1.jsonl, bench mode): the game's CPU time
#    per frame in the browser at the phone viewport and at the native window's size, next to the
#    same drive native with the offscreen OpenGL renderer.
#
#   scripts/web-figures.sh [--sizes-only]
#
# FR_WEB_DIR: the web build (default build/web); FR_NATIVE_BUILD: the native build whose game
# runs the native side (default build/release). Takes some minutes (the drives run in real time).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${FR_WEB_DIR:-build/web}"
native="${FR_NATIVE_BUILD:-build/release}"
if [ ! -f "$dir/index.html" ]; then
  echo "web-figures: no web build in $dir (build it with scripts/web-build.sh)" >&2
  exit 1
fi
export FR_WEB_DIR="$(cd "$dir" && pwd)"

echo "## Download (what a phone fetches on its first visit)"
echo
echo "| file | raw | gzip -9 |"
echo "|---|---:|---:|"
total_raw=0
total_gz=0
for f in "$dir"/index.html "$dir"/*.js "$dir"/*.wasm "$dir"/*.data; do
  [ -f "$f" ] || continue
  raw=$(stat -c %s "$f")
  gz=$(gzip -9 -c "$f" | wc -c)
  total_raw=$((total_raw + raw))
  total_gz=$((total_gz + gz))
  awk -v n="$(basename "$f")" -v r="$raw" -v g="$gz" 'function h(b) { return b >= 1e6 ? sprintf("%.2f MB", b / 1e6) : sprintf("%.1f kB", b / 1e3) }
    BEGIN { printf "| %s | %s | %s |\n", n, h(r), h(g) }'
done
awk -v r="$total_raw" -v g="$total_gz" 'BEGIN { printf "| all | %.2f MB | %.2f MB |\n", r / 1e6, g / 1e6 }'
echo
if compgen -G "$dir/packages/*.data" >/dev/null; then
  echo "## Map packages (each fetched when a stage on its map starts)"
  echo
  echo "| file | raw | gzip -9 |"
  echo "|---|---:|---:|"
  for f in "$dir"/packages/*.data; do
    raw=$(stat -c %s "$f")
    gz=$(gzip -9 -c "$f" | wc -c)
    awk -v n="packages/$(basename "$f")" -v r="$raw" -v g="$gz" 'BEGIN { printf "| %s | %.2f MB | %.2f MB |\n", n, r / 1e6, g / 1e6 }'
  done
  echo
fi
[ "${1:-}" = "--sizes-only" ] && exit 0

scripts/web-setup.sh --test >/dev/null
browser_json=$(node tests/web/figures.mjs)

game="$native/src/app/farerush"
native_menu="nan"
native_sim="nan"
native_draw="nan"
native_frames="nan"
native_wall="nan"
if [ -x "$game" ]; then
  native_menu=$(bench/cold_start_menu.sh "$native" 2>/dev/null | awk '/offscreen GL/ { for (i = 1; i <= NF; ++i) if ($i == "median") print $(i + 1) }')
  data=$(mktemp -d)
  t0=$(date +%s%N)
  block=$(SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen "$game" --bench --stage 1 --script assets/demo/stage1.jsonl \
    --data-dir "$data" 2>&1 >/dev/null || true)
  t1=$(date +%s%N)
  rm -rf "$data"
  native_frames=$(sed -n 's/^bench: [^,]*, \([0-9]*\) frames.*/\1/p' <<<"$block")
  native_sim=$(awk '/^  simulation/ { print $3 }' <<<"$block")
  native_draw=$(awk '/^  rendering/ { print $3 }' <<<"$block")
  # The process's whole run (start-up and loading included) over its frames.
  native_wall=$(awk -v a="$t0" -v b="$t1" -v n="$native_frames" 'BEGIN { if (n > 0) printf "%.2f", (b - a) / 1e6 / n; else print "nan" }')
  native_gl=$(grep -m1 '^OpenGL' <<<"$block" | sed 's/,.*//' || true)
else
  echo "web-figures: no native game at $game; the native column is empty" >&2
fi

BROWSER="$browser_json" NMENU="${native_menu:-nan}" NSIM="${native_sim:-nan}" NDRAW="${native_draw:-nan}" \
  NFRAMES="${native_frames:-nan}" NWALL="${native_wall:-nan}" node --input-type=module -e '
const lines = process.env.BROWSER.trim().split("\n").map((l) => JSON.parse(l));
const tti = lines.find((l) => l.figure === "interactive");
const drives = lines.filter((l) => l.figure === "drive");
const ms = (v) => (Number.isFinite(+v) ? `${(+v).toFixed(1)} ms` : "n/a");
const us = (v) => (Number.isFinite(+v) ? `${(+v / 1000).toFixed(2)} ms` : "n/a");
const row = (...c) => console.log(`| ${c.join(" | ")} |`);
console.log("## Time to the first interactive frame (menu, returning player)");
console.log();
row("", `browser (headless Chromium ${tti.chromium}, WebGL2 on SwiftShader)`, "native (offscreen OpenGL)");
row("---", "---:", "---:");
row("median of 3", `${ms(tti.medianMs)} (runs ${tti.runsMs.join(", ")})`, ms(process.env.NMENU));
console.log();
console.log("## A scripted drive (stage 1, assets/demo/stage1.jsonl, fixed clock)");
console.log();
row("", ...drives.map((d) => `browser ${d.viewport}`), "native 540x960");
row("---", ...drives.map(() => "---:"), "---:");
row("frames", ...drives.map((d) => d.frames), process.env.NFRAMES);
row("wall time per frame (the whole drive / frames)", ...drives.map((d) => ms(d.wallPerFrameMs)), ms(process.env.NWALL));
row("simulation CPU per frame, median", ...drives.map((d) => us(d.simMedianUs)), us(process.env.NSIM));
row("rendering CPU per frame, median", ...drives.map((d) => us(d.drawMedianUs)), us(process.env.NDRAW));
row("display frames (page frame interval median / p99)", ...drives.map((d) => `${d.rafFrames} (${ms(d.rafMedianMs)} / ${ms(d.rafP99Ms)})`), "n/a");
'
