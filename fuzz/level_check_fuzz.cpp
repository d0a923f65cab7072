// The level checker: any bytes, checked as a level file (parsed, built in a world of its own, baked and walked over
// by the rules), give a list of problems without a crash. Every problem says something, each names an object or
// comes from the parser, and the line the game refuses a level with is there exactly when a problem is a refusal.
// Game component types are registered and asset paths resolve in the bundled asset folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"
#include "fuzz/fuzz_check.hpp"
#include "game/tools/level_check.hpp"

namespace {

constexpr std::string_view kFileName = "levels/fuzz.json";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<Tools::LevelProblem> problems = Tools::CheckLevel(fuzz::BundledAssets(), text, kFileName);
  bool refused = false;
  for (const Tools::LevelProblem& problem : problems) {
    fuzz::Check(!problem.problem.empty(), "every problem says what is wrong", problem.Line(kFileName));
    fuzz::Check(!problem.objectPath.empty() || problem.refused, "only the parser's problems name no object",
                problem.Line(kFileName));
    refused = refused || problem.refused;
  }
  const std::string line = Tools::RefusalLine(fuzz::BundledAssets(), text, kFileName);
  fuzz::Check(line.empty() != refused, "the game refuses exactly the levels with a refusal", line);
  fuzz::Check(line.empty() || line.starts_with(std::string(kFileName) + ": "), "the refusal names the file", line);
  return 0;
}
