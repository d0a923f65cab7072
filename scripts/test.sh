#!/usr/bin/env bash
# Installs what is missing, then runs every check of Spook as named steps, each timed:
#
#   format          clang-format finds nothing to change in the tree
#   gcc             GCC, RelWithDebInfo, with the benchmark programs: every test
#   gcc-sanitized   GCC, Debug, address + undefined-behaviour sanitizers: every test
#   clang           clang 16, Release: every test
#   fuzz            the file readers fuzzed with libFuzzer for a bounded time per target
#   web             the browser build played in headless Chromium (scripts/web.sh test); SPOOK_WEB_TEST=0 skips it
#
#   scripts/test.sh                  every step, in that order
#   scripts/test.sh clang fuzz       only the named steps
#   SPOOK_JOBS=2 scripts/test.sh     two parallel compiles and tests (default: one per core this shell may use)
#
# Warnings are errors here (SPOOK_WERROR). The build folders (build, build-asan, build-clang, build-fuzz) are kept,
# so a second run rebuilds only what changed. A step's time and a summary of all of them are printed as they end.
#
# Adding a step: write a function step_<name> below and add <name> to `all_steps`.
set -euo pipefail
cd "$(dirname "$0")/.."

# Parallel jobs: the cores this shell may run on (nproc honours taskset), fewer when a container's CPU quota allows
# fewer, which nproc does not see. SPOOK_JOBS overrides. The fuzz and web steps compile with the same count.
cpu_count() {
  local cores quota period
  cores=$(nproc)
  if [ -r /sys/fs/cgroup/cpu.max ]; then
    read -r quota period </sys/fs/cgroup/cpu.max
  elif [ -r /sys/fs/cgroup/cpu/cpu.cfs_quota_us ]; then
    quota=$(cat /sys/fs/cgroup/cpu/cpu.cfs_quota_us) period=$(cat /sys/fs/cgroup/cpu/cpu.cfs_period_us)
  fi
  if [[ ${quota:-max} =~ ^[0-9]+$ ]] && ((quota > 0)); then
    local allowed=$(((quota + period - 1) / period))
    ((allowed < cores)) && cores=$allowed
  fi
  echo "$cores"
}
jobs=${SPOOK_JOBS:-$(cpu_count)}
export SPOOK_FUZZ_JOBS=${SPOOK_FUZZ_JOBS:-$jobs} SPOOK_WEB_JOBS=${SPOOK_WEB_JOBS:-$jobs}
all_steps=(format gcc gcc-sanitized clang fuzz web)

# --- steps -----------------------------------------------------------------------------------------------------------

# Configures, builds and tests one build folder: build_and_test <folder> <cmake options...>
build_and_test() {
  local folder=$1
  shift
  cmake -S . -B "$folder" -DSPOOK_WERROR=ON "$@"
  cmake --build "$folder" -j"$jobs"
  (cd "$folder" && ctest --output-on-failure -j"$jobs")
}

step_format() {
  # The tree is formatted with Debian's clang-format 14; another version formats a few constructs differently.
  git ls-files -z '*.cpp' '*.hpp' '*.h' | xargs -0 clang-format-14 --dry-run -Werror
}

# Line tables only (-g1): a failure's backtrace still names files and lines, and compiling takes about a third less
# than with full debug information, which matters on a two-core machine.
step_gcc() {
  build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DSPOOK_BENCH=ON
}

step_gcc-sanitized() {
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DSPOOK_SANITIZE=ON \
    -DSPOOK_BENCH=OFF
}

step_clang() {
  build_and_test build-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++-16 -DSPOOK_BENCH=OFF
}

# Bounded fuzzing (clang's libFuzzer with address + undefined-behaviour sanitizers): every input that once crashed is
# replayed, then each target fuzzes for SPOOK_FUZZ_SECONDS; by default 5 s per core, at most 40 s.
step_fuzz() {
  local seconds=$((5 * jobs < 40 ? 5 * jobs : 40))
  SPOOK_FUZZ_SECONDS=${SPOOK_FUZZ_SECONDS:-$seconds} bash fuzz/run.sh
}

step_web() {
  if [ "${SPOOK_WEB_TEST:-1}" = 0 ]; then
    echo "web: browser test not run (SPOOK_WEB_TEST=0)"
  else
    bash scripts/web.sh test
  fi
}

# --- running ---------------------------------------------------------------------------------------------------------

summary=()
print_summary() {
  ((${#summary[@]})) || return 0
  echo "== times on $jobs cores (wall; CPU = user + system of everything the step ran)"
  printf '%s\n' "${summary[@]}"
}

# Sets children_cpu to the CPU seconds used so far by the finished child processes of this shell: the second line of
# `times`, which must run in this shell itself (a subshell would report its own).
times_file=$(mktemp)
trap 'rm -f "$times_file"; print_summary' EXIT
read_children_cpu() {
  times >"$times_file"
  children_cpu=$(awk 'NR == 2 { for (i = 1; i <= NF; ++i) { split($i, p, "m"); t += p[1] * 60 + p[2] } print t }' \
    "$times_file")
}

# Runs step_<name> in a subshell of its own (stopping at its first failing command), then records its times.
run_step() {
  local name=$1 status start=$SECONDS before
  echo "== $name"
  read_children_cpu
  before=$children_cpu
  set +e
  (
    set -e
    "step_$name"
  )
  status=$?
  set -e
  read_children_cpu
  local cpu
  cpu=$(awk -v a="$before" -v b="$children_cpu" 'BEGIN { printf "%.0f", b - a }')
  local wall=$((SECONDS - start))
  summary+=("$(printf '%-16s %5d s wall %6d s CPU%s' "$name" "$wall" "$cpu" "$( ((status == 0)) || echo '   FAILED')")")
  echo "== $name: ${wall} s"
  return "$status"
}

steps=("$@")
((${#steps[@]})) || steps=("${all_steps[@]}")
for name in "${steps[@]}"; do
  declare -F "step_$name" >/dev/null || { echo "test.sh: no step '$name' (steps: ${all_steps[*]})" >&2; exit 2; }
done

bash scripts/setup.sh
# Every step runs even when one before it failed, so one run shows everything that is wrong.
failed=()
for name in "${steps[@]}"; do run_step "$name" || failed+=("$name"); done
((${#failed[@]} == 0)) || { echo "test.sh: failed: ${failed[*]}" >&2; exit 1; }
