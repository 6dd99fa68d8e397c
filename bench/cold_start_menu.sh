#!/usr/bin/env bash
# Cold start of the whole game: wall time from starting the game process to the first frame of
# the main menu that takes taps (loading screen, splash screen, the menu scene built and its
# first panel up), for a returning player (the tutorial done), headless and with the offscreen
# OpenGL renderer. Three runs per mode; prints each run and the median and spread (max - min)
# in ms, and the log's timing of the phases of the last run.
#
#   bench/cold_start_menu.sh [build dir]     (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
game="$build/src/app/farerush"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# A first start makes the profile (and goes to the tutorial map); the runs below are later starts.
"$game" --headless --tutorial-done --frames 20 --data-dir "$data" >/dev/null 2>&1

run_once() {  # mode -> ms
  local mode="$1" t0 line
  t0=$(date +%s%N)
  line=$("$game" $mode --bench --data-dir "$data" 2>&1 >/dev/null | grep '^main menu interactive at' || true)
  [ -z "$line" ] && { echo "nan"; return; }
  awk -v t0="$t0" -v l="$line" 'BEGIN { split(l, a, " "); printf "%.1f", (a[5] - t0 / 1e9) * 1000 }'
}

for mode in --headless ""; do
  label=${mode:-"--bench (offscreen GL)"}
  runs=()
  for i in 1 2 3; do runs+=("$(run_once "$mode")"); done
  printf '%s main menu  runs %s ms  ' "$label" "${runs[*]}"
  printf '%s\n' "${runs[@]}" | sort -g | awk '{ v[NR] = $1 } END { printf "median %.1f ms, spread %.1f ms\n", v[2], v[3] - v[1] }'
done
