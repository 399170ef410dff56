#!/usr/bin/env bash
# The long soak: the game played for 200 000 frames on seeded random input,
# every promise of the state checked after each frame.
#   soak/soak.sh [SEED [FRAMES]]        (SEED 1 and 200 000 frames by default)
# Builds zephyr_soak (Release) in build-soak, or in $SOAK_BUILD when set.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${SOAK_BUILD:-build-soak}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target zephyr_soak >/dev/null
"$build/zephyr_soak" "${2:-200000}" "${1:-1}"
