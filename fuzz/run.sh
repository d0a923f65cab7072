#!/usr/bin/env bash
# Fuzzes the file readers with clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
#
# Each fuzz/<target>_fuzz.cpp is one libFuzzer target; its first lines say what it reads and which properties it
# checks besides not crashing. This script compiles the engine, game and script-parser sources with clang into its own
# build folder (the g++ build is untouched) and links every target against them. Then, per target, it runs every
# input of fuzz/regressions/<target>/ (inputs that once crashed) and fuzzes for a bounded time, starting from
# fuzz/corpus/<target>/ and the matching bundled assets, with fuzz/dict/<target>.dict as the dictionary.
#
#   fuzz/run.sh                     build and fuzz every target
#   fuzz/run.sh preferences ...     only the named targets
#
#   SPOOK_FUZZ_SECONDS   seconds of fuzzing per target (default 60); 0 only runs the seeds and regressions once
#   SPOOK_FUZZ_BUILD     build folder (default: build-fuzz at the repository root); it also keeps the inputs found
#                        worth keeping (corpus/<target>/) and the crash inputs (artifacts/<target>/)
#   SPOOK_FUZZ_JOBS      parallel compiles (default: the number of cores)
#   SPOOK_FUZZ_CXX       the compiler (default clang++-16)
#
# Exits 0 when no target crashed, leaked, hung or broke a check; 1 otherwise, after fuzzing every target. A crash
# input is saved as artifacts/<target>/crash-<sha1> in the build folder: once its bug is fixed, keep it as
# fuzz/regressions/<target>/<what-it-does>.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
build=${SPOOK_FUZZ_BUILD:-$repo/build-fuzz}
seconds=${SPOOK_FUZZ_SECONDS:-60}
jobs=${SPOOK_FUZZ_JOBS:-$(nproc)}
# Clang 16, not Debian's default 14: 14 rejects C++20 that g++ accepts (a structured binding used in a lambda) and
# fails to compile coroutines under -fsanitize=function.
cxx=${SPOOK_FUZZ_CXX:-clang++-16}
command -v "$cxx" >/dev/null || { echo "fuzz: $cxx not found (Debian packages clang-16 libclang-rt-16-dev)" >&2; exit 1; }

# Seeds from the bundled assets, per target (missing folders are skipped).
declare -A asset_seeds=(
  [template_loader]="assets/levels assets/scenes"
  [asset_json]="assets/materials assets/animations assets/levels assets/textures"
  [image_file]="assets/textures"
  [wav_file]="assets/sounds"
  [script_parser]="assets/levels"
  [level_check]="assets/levels"
  [preferences]=""
  [json_document]="assets/levels assets/scenes assets/materials assets/animations"
)

if (($# > 0)); then
  targets=("$@")
else
  targets=()
  for file in fuzz/*_fuzz.cpp; do
    name=$(basename "$file" .cpp)
    targets+=("${name%_fuzz}")
  done
fi
for target in "${targets[@]}"; do
  [[ -f fuzz/${target}_fuzz.cpp ]] || { echo "fuzz: no target '$target' (fuzz/${target}_fuzz.cpp)" >&2; exit 1; }
done

# --- build --------------------------------------------------------------------------------------------------------

sanitize=(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
# Line tables only (-g1): crash reports keep their files and lines, and the build is much faster than with -g.
common=(-std=c++20 -g1 -O1 "${sanitize[@]}" -I"$repo" -DGLM_FORCE_XYZW_ONLY -DGLM_ENABLE_EXPERIMENTAL
        -DSPOOK_SOURCE_DIR="\"$repo\"")
# The project's own sources are held to -Werror by the g++ build; clang's extra warnings are not this script's to
# enforce, so they are shown but do not stop the fuzzing.
project_flags=("${common[@]}" -fsanitize=fuzzer-no-link -Wall -Wextra -Wno-missing-field-initializers)
target_flags=("${common[@]}" -fsanitize=fuzzer -Wall -Wextra -Werror -Wno-missing-field-initializers)

# Whether `output` is missing or older than anything its dependency file lists (or the dependency file itself).
stale() {
  local output=$1 deps=$2
  [[ -f $output && -f $deps ]] || return 0
  local dep
  for dep in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$deps"); do
    [[ $dep -nt $output ]] && return 0
  done
  return 1
}

mkdir -p "$build/obj"
sources=$(find engine game -name '*.cpp' | sort; echo app/script/script.cpp app/script/message_text.cpp)
objects=()
to_compile=()
for source in $sources; do
  object=$build/obj/${source%.cpp}.o
  objects+=("$object")
  if stale "$object" "$object.d"; then to_compile+=("$source"); fi
done
if ((${#to_compile[@]})); then
  echo "fuzz: compiling ${#to_compile[@]} sources with $cxx ($jobs jobs)"
  # A failed compile leaves no object behind, so the next run tries that source again.
  printf '%s\n' "${to_compile[@]}" | FUZZ_OBJ=$build/obj xargs -P "$jobs" -n 1 bash -c '
    object=$FUZZ_OBJ/${0%.cpp}.o
    mkdir -p "$(dirname "$object")" && rm -f "$object"
    exec '"$cxx"' '"$(printf '%q ' "${project_flags[@]}")"' -MMD -MF "$object.d" -c "$0" -o "$object"'
fi

library=$build/libspook_fuzz.a
if [[ ! -f $library ]] || ((${#to_compile[@]})); then
  rm -f "$library"
  ar rcs "$library" "${objects[@]}"
fi

for target in "${targets[@]}"; do
  binary=$build/${target}_fuzz
  if stale "$binary" "$binary.d" || [[ $library -nt $binary ]]; then
    echo "fuzz: linking $target"
    "$cxx" "${target_flags[@]}" -MMD -MF "$binary.d" "fuzz/${target}_fuzz.cpp" "$library" \
      -o "$binary"
  fi
done

# --- fuzz ---------------------------------------------------------------------------------------------------------

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
if ((seconds > 0)); then length=(-max_total_time="$seconds"); else length=(-runs=0); fi

# Prints what went wrong in a failed run (a sanitizer report, a failed check, an uncaught exception) and its input.
explain() {
  local log=$1 first
  first=$(grep -n -m1 -E 'fuzz check failed|terminate called|runtime error|==[0-9]+== ?ERROR' "$log" | cut -d: -f1 || true)
  if [[ -n $first ]]; then sed -n "$((first > 2 ? first - 2 : 1)),$((first + 25))p" "$log"; else tail -30 "$log"; fi
  grep -E '^SUMMARY|Test unit written|^Running: ' "$log" | tail -3 || true
}

failed=()
for target in "${targets[@]}"; do
  binary=$build/${target}_fuzz
  found=$build/corpus/$target
  artifacts=$build/artifacts/$target/
  log=$build/logs/$target.log
  mkdir -p "$found" "$artifacts" "$(dirname "$log")"
  : >"$log"

  # Each regression runs whole and on its own: as part of a corpus, an input longer than the longest seed would be
  # cut short, and a deeply nested file is exactly such an input.
  regressions=()
  [[ -d fuzz/regressions/$target ]] && mapfile -t regressions < <(find "fuzz/regressions/$target" -type f | sort)
  if ((${#regressions[@]})) && ! "$binary" "${regressions[@]}" >>"$log" 2>&1; then
    failed+=("$target")
    echo "fuzz: $target FAILED on a regression input; the log is $log" >&2
    explain "$log" >&2
    continue
  fi

  # libFuzzer stops at the first crash, leak, timeout (one input slower than 10 s) or failed check and saves the
  # input. Every corpus folder after the first is read only; the first collects what the runs found.
  seeds=("fuzz/corpus/$target")
  for folder in ${asset_seeds[$target]:-}; do [[ -d $folder ]] && seeds+=("$folder"); done
  dictionary=()
  [[ -f fuzz/dict/$target.dict ]] && dictionary=(-dict="fuzz/dict/$target.dict")
  ((${#regressions[@]})) && echo "fuzz: $target: ${#regressions[@]} regression inputs passed"
  echo "fuzz: $target: fuzzing for ${seconds}s from ${seeds[*]}"
  if "$binary" "${length[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" \
    "${dictionary[@]}" "$found" "${seeds[@]}" >>"$log" 2>&1; then
    # The last status line ("#N DONE cov: ... ft: ... corp: ...") and the execution count sum up the run.
    summary=$(grep -E '^#[0-9]+[[:space:]]+(DONE|INITED)' "$log" | tail -1 | tr -s ' \t' ' ' || true)
    executed=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo '?')
    echo "fuzz: $target passed: $executed inputs run; $summary"
  else
    failed+=("$target")
    echo "fuzz: $target FAILED; the log is $log, the input under $artifacts" >&2
    explain "$log" >&2
  fi
done

((${#failed[@]})) && echo "fuzz: failed: ${failed[*]}" >&2
echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
((${#failed[@]} == 0))
