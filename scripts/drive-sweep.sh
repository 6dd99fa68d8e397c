#!/usr/bin/env bash
# Counts of driving faults (freezes, jumps, backward steps) over long scripted sweeps of the
# shipped stages, judged on the taxi's trace: turn-backs around every crossing of stage 1 and
# the crush stage, a lane change every 1.3 s on every stage, and single lane changes at many
# times on every stage. Takes a few minutes.
#
#   scripts/drive-sweep.sh [preset] [sweep]   preset: release (default) or asan;
#                                              sweep: TurnBack, Every, Single (default all)
#   FR_FARERUSH=/path/to/farerush scripts/drive-sweep.sh   judges another build of the game
#                                              (an older one, for before/after counts)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
filter="DriveSweep.*${2:-}*"
cmake --build "build/$preset" --target e2e_app farerush -j4 >/dev/null
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen "build/$preset/tests/e2e_app" \
  --gtest_also_run_disabled_tests --gtest_filter="$filter" | grep -E '^(turn-back|lane change|single)|FAILED'
