#!/usr/bin/env bash
# Builds the configuration-file decoder fuzzer with clang (libFuzzer + AddressSanitizer) in
# build/fuzz and runs it for a bounded time, starting from the committed seed corpus.
#   scripts/fuzz.sh [seconds]        (default 60; FUZZ_SECONDS works too)
# New inputs go to build/fuzz/corpus; a crash leaves build/fuzz/crash-* and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-${FUZZ_SECONDS:-60}}"
build=build/fuzz
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -g"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DFR_FUZZ=ON -DFR_BUILD_TESTS=OFF -DFR_BUILD_BENCH=OFF \
    "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" >/dev/null
fi
cmake --build "$build" --target fuzz_config_decode -j"${FUZZ_JOBS:-8}"
corpus="$build/corpus/config_decode"
mkdir -p "$corpus"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" "$build/tools/fuzz/fuzz_config_decode" \
  -max_total_time="$secs" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -dict=tools/fuzz/config_decode.dict -artifact_prefix="$build/" -print_final_stats=1 \
  "$corpus" tools/fuzz/corpus/config_decode
