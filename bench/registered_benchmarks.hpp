#pragma once

#include <benchmark/benchmark.h>

namespace game_bench {

// Runs the benchmarks the program registered, taking Google Benchmark's own options from the command line; false
// (after saying which) when an argument is not one of them. The caller prints its figure line afterwards, so that it
// stays the program's last line.
inline bool RunRegisteredBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

}  // namespace game_bench
