/*
 * Parses a script and drives the world with it frame by frame, handing any parse or playback error
 * back as text for the caller to check.
 */
#include "tests/app/support/play_script.hpp"

#include <utility>

#include "app/script/script.hpp"
#include "app/script/script_player.hpp"

namespace testing_support {

std::string PlayScript(engine::SteppingWorld& world, const std::string& script, const std::string& name,
                       const std::function<void()>& afterFrame) {
  app::ScriptParseResult parsed = app::ParseScript(script, name);
  if (!parsed.script) return parsed.error;
  app::ScriptPlayer driver(std::move(*parsed.script), engine::SteppingWorld::kFrameTime);
  world.Scenes().LoadScene(0);
  while (!driver.Finished()) {
    // Input goes in before the step, so afterFrame already sees what it caused.
    if (!driver.BeforeFrame(world)) return driver.Error();
    world.StepFrame();
    afterFrame();
  }
  return "";
}

}  // namespace testing_support
