#pragma once

#include "engine/core/inplace_function.hpp"
#include "game/core/singleton.hpp"

namespace Common {

// The game's deferred calls, run on the world's task runner (which outlives scenes): a deferred call still runs
// when the object that asked for it has been destroyed. They belong to this component's scene, so the enemy's
// destruction, which ends the level's pending work, ends them too. The calls are kept in place
// (engine::InplaceFunction), so deferring one allocates nothing once the runner and its frame pool have warmed up. The
// game scene holds exactly one Utils.
class Utils final : public Singleton<Utils> {
 public:
  // Calls `method` at the runner's next pass, never inside this call.
  void RunNextFrame(engine::Callback method);
  // Calls `method` once the runner's clock has advanced by `seconds` (NaN counts as 0), never inside this call.
  void RunAfter(float seconds, engine::Callback method);
  // Calls `method` as soon as `condition` holds: checked now (so it may run inside this call) and then once per pass.
  void RunAfter(engine::InplaceFunction<bool()> condition, engine::Callback method);
};

}  // namespace Common
