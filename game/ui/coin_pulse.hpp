#pragma once

#include "engine/core/transform.hpp"
#include "engine/tween/tween_handle.hpp"
#include "engine/tween/tween_manager.hpp"

// The pulse of a money icon when money changes or a coin arrives: `running` (the previous pulse) is stopped where it
// is, the icon's local scale set to 1, then scaled up to 1.15 over 0.1 s (out-quint) and back to 1 over 0.3 s (the
// default ease). Returns the new pulse.
inline engine::TweenHandle RestartCoinPulse(engine::TweenManager& tweens, engine::Transform& icon,
                                            engine::TweenHandle running) {
  running.Kill();
  icon.SetLocalScale({1, 1, 1});
  return tweens.CreateSequence()
      .Append(tweens.Scale(icon, 1.15f, 0.1f, {.easing = engine::Ease::OutQuint}))
      .Append(tweens.Scale(icon, 1.0f, 0.3f));
}
