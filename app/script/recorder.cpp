#include "app/script/recorder.hpp"

#include "app/script/script.hpp"

namespace app {
namespace {
// A press that moves less than this many pixels is a hold in place, not a drag.
constexpr float kDragThreshold = 4.0f;
}  // namespace

void Recorder::Frame(bool pressed, engine::Vec2 position) {
  if (pressed && !pressed_) presses_.push_back({frame_, frame_ + 1, position, position});
  if (pressed) {
    presses_.back().endFrame = frame_ + 1;
    presses_.back().to = position;
  }
  pressed_ = pressed;
  ++frame_;
}

std::string Recorder::Text() const {
  std::string text = "# recorded by spook --record; replay with --script\n";
  uint64_t at = 0;  // the frame the next line starts on
  for (const Press& press : presses_) {
    if (press.startFrame > at)
      text += FormatAction(WaitAction{static_cast<double>(press.startFrame - at) * frameTime_}) + "\n";
    const uint64_t held = press.endFrame - press.startFrame;
    ScriptAction action;
    if (glm::length(press.to - press.from) >= kDragThreshold)
      action = DragAction{press.from, press.to, static_cast<double>(held) * frameTime_};
    else if (held <= 1)
      action = TapAtAction{press.from};
    else
      action = HoldAtAction{press.from, static_cast<double>(held) * frameTime_};
    text += FormatAction(action) + "\n";
    // A pointer line holds for its frames and releases in the frame after.
    at = press.startFrame + std::max<uint64_t>(held, 1) + 1;
  }
  return text;
}

}  // namespace app
