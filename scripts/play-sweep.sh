#!/usr/bin/env bash
# Plays every stage headless with seeded random scripts (swipes, holds, taps, the player's
# actions, a pause now and then) and prints one table: won / lost / no game over, exit codes,
# lines logged as errors or warnings, and faults judged on the trace and the event stream
# (jumps, backward steps, a stuck or flying taxi, a body under the ground, NaN or negative HUD
# numbers, a game over that pays differently than its panel says, a mission clock that stalls,
# a result board that pays other than the stage table). See docs/play-sweep.md.
#
#   scripts/play-sweep.sh [--seeds N] [--first-seed S] [--stages 1,2,10001] [--jobs 4] [--keep]
#                         [--mix random,drifts,countdown,taps,turnbacks,roadends,hills,pausedrift,brake|all]
#   FR_FARERUSH=/path/to/farerush scripts/play-sweep.sh   sweeps another build of the game
#   FR_FARERUSH=build/asan/src/app/farerush scripts/play-sweep.sh --asan   counts sanitizer reports
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/release --target farerush tableconv -j4 >/dev/null
exec /usr/bin/python3 scripts/play_sweep.py "$@"
