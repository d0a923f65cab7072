#!/usr/bin/env bash
# Builds the benchmark programs (optimised, no sanitizers) and runs each. The game's programs print their figure on
# their last line; the engine's Google Benchmark programs measure several cases, each reported as a median of 9.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPOOK_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
for source in bench/*.cpp; do
  name=$(basename "$source" .cpp)
  echo "== $name"
  output=$("build/$name" 2>/dev/null)
  grep -E '_median ' <<<"$output" || true
  tail -n 1 <<<"$output" | grep -vE '_(mean|median|stddev|cv) ' || true
done

# A whole headless process on the largest level with its house copied 1 and 8 times: 120 s of play with a tap each
# second on a floor of the original house (the ghost flies between the upstairs rooms). The figure is the ratio of
# the two wall times.
echo "== headless process, house copies"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "wait 1"
  echo "tap-ui Tap To Play Button"
  for second in $(seq 1 120); do
    if ((second % 2)); then echo "tap Bathroom Floor"; else echo "tap Nursery Floor"; fi
    echo "wait 1"
  done
} >"$work/taps.txt"
declare -A seconds
for copies in 1 8; do
  build/game_scale_bench --write-level "$copies" "$work/house_x$copies.json"
  start=$(date +%s%N)
  build/spook --headless --level "$work/house_x$copies.json" --script "$work/taps.txt" --seconds 122 >/dev/null 2>&1
  seconds[$copies]=$(( ($(date +%s%N) - start) / 1000000 ))
  echo "house x$copies: ${seconds[$copies]} ms"
done
echo "headless process x8 / x1: $(awk "BEGIN { printf \"%.2f\", ${seconds[8]} / ${seconds[1]} }") (goal <= 3)"
