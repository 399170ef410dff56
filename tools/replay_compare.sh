#!/usr/bin/env bash
# Plays the same game headless in two builds and compares them frame by frame:
# the world's hash and the hash and length of every frame the terminal gets.
#   tools/replay_compare.sh [REF [FRAMES [SEED...]]]
# REF is the git revision to compare with (main by default), FRAMES the frames
# of each replay (3000), then the seeds (1 2 3). The older engine is built in
# a temporary folder from `git archive REF`, and tools/zephyr_replay.cpp of
# this tree, with the headless player of play/, is built against it (a header
# the older tree lacks, such as the inline frame step, comes from this one); this
# tree's zephyr_replay comes from build/ (Release). Exits 1 at the first
# frame that differs, and shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
ref="${1:-main}"
frames="${2:-3000}"
shift $(($# < 2 ? $# : 2))
seeds=("${@:-1 2 3}")
seeds=(${seeds[*]})
jobs="${JOBS:-8}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
git archive "$ref" | tar -x -C "$work"
cmake -S "$work" -B "$work/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" -j"$jobs" --target zephyr_engine >/dev/null
"${CXX:-c++}" -std=c++20 -O2 -I"$work/src" -Iplay -Isrc tools/zephyr_replay.cpp play/bot.cpp \
  "$work/build/libzephyr_engine.a" -lm -o "$work/zephyr_replay_old"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target zephyr_replay >/dev/null

status=0
for seed in "${seeds[@]}"; do
  "$work/zephyr_replay_old" "$frames" "$seed" >"$work/old.$seed"
  build/zephyr_replay "$frames" "$seed" >"$work/new.$seed"
  if cmp -s "$work/old.$seed" "$work/new.$seed"; then
    scenes=$(awk '{n[$3]++} END {for (s in n) printf " scene %s: %d", s, n[s]}' "$work/new.$seed")
    echo "seed $seed: $frames frames alike ($ref and this tree;$scenes)"
  else
    echo "seed $seed: the builds differ, first at:"
    diff "$work/old.$seed" "$work/new.$seed" | head -4
    status=1
  fi
done
exit $status
