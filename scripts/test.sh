#!/usr/bin/env bash
# Installs what is missing, builds Spook twice (plain, and with address + undefined-behaviour sanitizers)
# and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSPOOK_SANITIZE=ON -DSPOOK_BENCH=OFF
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

# Bounded fuzzing of the file readers (clang's libFuzzer with address + undefined-behaviour sanitizers): every input
# that once crashed is replayed, then each target fuzzes for SPOOK_FUZZ_SECONDS.
SPOOK_FUZZ_SECONDS=${SPOOK_FUZZ_SECONDS:-40} bash fuzz/run.sh
