#!/usr/bin/env bash
# Installs what is missing, builds Spook twice (plain, and with address + undefined-behaviour sanitizers)
# and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPOOK_WERROR=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSPOOK_SANITIZE=ON -DSPOOK_BENCH=OFF -DSPOOK_WERROR=ON
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

# Bounded fuzzing of the file readers (clang's libFuzzer with address + undefined-behaviour sanitizers): every input
# that once crashed is replayed, then each target fuzzes for SPOOK_FUZZ_SECONDS.
SPOOK_FUZZ_SECONDS=${SPOOK_FUZZ_SECONDS:-40} bash fuzz/run.sh

# The web build in headless Chromium (scripts/web.sh test). Opt-in with SPOOK_WEB_TEST=1: it needs Debian's
# recastnavigation source package, which this machine's Debian mirror does not serve.
if [ "${SPOOK_WEB_TEST:-0}" = 1 ]; then
  bash scripts/web.sh test
else
  echo "web: browser test not run (SPOOK_WEB_TEST=1 runs it)"
fi
