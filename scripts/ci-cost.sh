#!/usr/bin/env bash
# Measures what a clean CI run (.ci/run) costs in CPU time, split by part: configure, compile,
# link and the rest of the build (table and map generators, make) per preset, tests per preset,
# and the fuzzing step. Runs in a fresh clone so nothing is reused.
#   scripts/ci-cost.sh [REPO [REF]]     (default: this repository at HEAD)
#   scripts/ci-cost.sh --summary DIR    (the figures of an earlier run again)
# JOBS (default 4) bounds the parallel jobs; the figures are CPU time, so they hardly depend on it.
set -euo pipefail
if [ "${1:-}" = "--summary" ]; then
  work="$2"
else
repo="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
ref="${2:-HEAD}"
jobs="${JOBS:-4}"
work="$(mktemp -d /tmp/ci-cost.XXXXXX)"
git clone -q --no-hardlinks "$repo" "$work/src"
git -C "$work/src" checkout -q "$ref"
cd "$work/src"

# Every compiler and linker call logs its CPU time through these launchers.
# Each log line: kind, user and system seconds, the file made.
for kind in compile link; do
  cat >"$work/$kind" <<EOS
#!/usr/bin/env bash
out=?; prev=
for a in "\$@"; do [ "\$prev" = -o ] && out="\$a"; prev="\$a"; done
exec /usr/bin/time -f "$kind %U %S \$out" -a -o "\$FR_COST_LOG" "\$@"
EOS
  chmod +x "$work/$kind"
done
export CMAKE_C_COMPILER_LAUNCHER="$work/compile" CMAKE_CXX_COMPILER_LAUNCHER="$work/compile"
export CMAKE_C_LINKER_LAUNCHER="$work/link" CMAKE_CXX_LINKER_LAUNCHER="$work/link"
export OMP_NUM_THREADS="$jobs"   # nproc in ./test and the scripts honours it
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

# step <name> <command...>: the command's own CPU time (user+sys of it and its children).
step() {
  local name="$1"; shift
  export FR_COST_LOG="$work/$name.calls"
  : >"$FR_COST_LOG"
  /usr/bin/time -f "%e %U %S" -o "$work/$name.time" "$@" >"$work/$name.out" 2>&1 || {
    echo "ci-cost: $name failed (see $work/$name.out)" >&2; tail -20 "$work/$name.out" >&2; exit 1; }
}
for preset in release asan; do
  step "configure-$preset" scripts/setup.sh "$preset"
  step "build-$preset" cmake --build "build/$preset" -j"$jobs"
  step "tests-$preset" ctest --preset "$preset" -j"$jobs"
done
export FUZZ_JOBS="$jobs"
step fuzz scripts/fuzz.sh 60
fi

cpu() { awk '{s += $2 + $3} END {printf "%.1f", s / 60}' "$1"; }
sum() { awk -v k="$2" '$1 == k {s += $2 + $3; n++} END {printf "%.1f %d\n", s / 60, n}' "$1"; }
total=0
printf '%-20s %8s %8s\n' part CPU-min wall-min
for f in configure-release build-release tests-release configure-asan build-asan tests-asan fuzz; do
  read -r wall u s <"$work/$f.time"
  c=$(awk -v u="$u" -v s="$s" 'BEGIN {printf "%.1f", (u + s) / 60}')
  printf '%-20s %8s %8.1f\n' "$f" "$c" "$(awk -v w="$wall" 'BEGIN {print w / 60}')"
  if [ -s "$work/$f.calls" ]; then
    read -r cc nc < <(sum "$work/$f.calls" compile)
    read -r lc nl < <(sum "$work/$f.calls" link)
    printf '  %-18s %8s  (%d calls)\n' compile "$cc" "$nc" link "$lc" "$nl"
    printf '  %-18s %8s\n' "rest" "$(awk -v a="$c" -v b="$cc" -v d="$lc" 'BEGIN {printf "%.1f", a - b - d}')"
  fi
  total=$(awk -v a="$total" -v b="$c" 'BEGIN {printf "%.1f", a + b}')
done
printf '%-20s %8s\n' total "$total"
for f in build-release build-asan; do
  echo "$f, compile CPU-min by target:"
  awk '$1 == "compile" && match($4, /[^\/]+\.dir\//) {t = substr($4, RSTART, RLENGTH - 5); s[t] += $2 + $3}
       END {for (t in s) printf "  %-22s %5.1f\n", t, s[t] / 60}' "$work/$f.calls" | sort -k2 -rn | head -8
done

echo "tests (CTest entries): release: $(grep -Eo 'out of [0-9]+' "$work/tests-release.out" | tail -1), asan: $(grep -Eo 'out of [0-9]+' "$work/tests-asan.out" | tail -1)"
cd "$work/src"
echo "sizes: farerush $(du -h build/release/src/app/farerush | cut -f1) (release), $(du -h build/asan/src/app/farerush | cut -f1) (asan); build folders $(du -sh build/release | cut -f1) release, $(du -sh build/asan | cut -f1) asan, $(du -sh build/fuzz | cut -f1) fuzz"
echo "logs in $work"
