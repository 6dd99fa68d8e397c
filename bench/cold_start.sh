#!/usr/bin/env bash
# Cold start: wall time from starting the game process to the first frame of a stage (the map
# loaded, the taxi made, one frame stepped), headless and with the offscreen OpenGL renderer.
# Three runs per stage and mode; prints each run and the median and spread (max - min) in ms.
#
#   bench/cold_start.sh [build dir] [stage ...]     (defaults: build/release, one stage per map)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
shift || true
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(1 4 7 10 10000 10001)
game="$build/src/app/farerush"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

run_once() {  # mode stage -> ms
  local mode="$1" stage="$2" t0 line
  t0=$(date +%s%N)
  line=$("$game" $mode --bench --stage "$stage" --frames 0 --data-dir "$data" 2>&1 >/dev/null | grep '^first frame at' || true)
  [ -z "$line" ] && { echo "nan"; return; }
  awk -v t0="$t0" -v l="$line" 'BEGIN { split(l, a, " "); printf "%.1f", (a[4] - t0 / 1e9) * 1000 }'
}

for mode in --headless ""; do
  label=${mode:-"--bench (offscreen GL)"}
  for stage in "${stages[@]}"; do
    runs=()
    for i in 1 2 3; do runs+=("$(run_once "$mode" "$stage")"); done
    printf '%s stage %-6s runs %s ms  ' "$label" "$stage" "${runs[*]}"
    printf '%s\n' "${runs[@]}" | sort -g | awk '{ v[NR] = $1 } END { printf "median %.1f ms, spread %.1f ms\n", v[2], v[3] - v[1] }'
  done
done
