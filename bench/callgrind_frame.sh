#!/usr/bin/env bash
# Instructions per whole frame of a scenario of zephyr_bench (update, drawing,
# encoding and the write), counted by callgrind inside playFrame only: a
# figure that does not drift with the machine's load.
#   bench/callgrind_frame.sh [SCENARIO [BUILD]]
# SCENARIO is menu, level (the default) or worst; BUILD the build folder
# holding a Release zephyr_bench (build by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scenario="${1:-level}"
build="${2:-build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
  --collect-atstart=no --toggle-collect='*playFrame*' \
  "$build/zephyr_bench" --benchmark_filter="^BM_Frame/$scenario\$" \
  --benchmark_min_time=0.3 --benchmark_repetitions=1 >/dev/null 2>"$out/log"
# Everything counted was inside playFrame; its calls are listed under its
# caller, by the number callgrind gives the function's name.
total=$(awk '/^summary:/ {print $2}' "$out/callgrind.out")
id=$(grep -oE '^c?fn=\([0-9]+\) .*playFrame' "$out/callgrind.out" | head -1 | grep -oE '\([0-9]+\)')
calls=$(awk -v id="cfn=$id" '$1 == id {getline; sub("calls=", "", $1); n += $1} END {print n}' \
  "$out/callgrind.out")
echo "$scenario frame: $((total / calls)) instructions ($calls frames, $total in all)"
