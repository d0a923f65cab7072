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
