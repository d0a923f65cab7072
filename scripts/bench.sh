#!/usr/bin/env bash
# Builds the benchmark programs (optimised, no sanitizers) and runs each; every program prints its figure last.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPOOK_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
for source in bench/*.cpp; do
  name=$(basename "$source" .cpp)
  echo "== $name"
  "build/$name" 2>/dev/null | tail -n 1
done
