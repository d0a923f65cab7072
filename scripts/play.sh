#!/usr/bin/env bash
# Installs what is missing, builds Spook and starts it. Arguments are passed to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target spook
exec build/spook "$@"
