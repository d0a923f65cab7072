#include "app/script/recorder.hpp"

#include <cmath>

#include "app/script/script.hpp"

namespace app {
namespace {
// A press that moves less than this many pixels is a hold in place, not a drag.
constexpr float kDragThreshold = 4.0f;
}  // namespace

// Durations are whole frames; dividing by the frame rate (not multiplying by a float frame time) keeps their text
// short and exact ("wait 0.5", not "wait 0.500000026").
Recorder::Recorder(float frameTime) : framesPerSecond_(std::round(1.0 / frameTime)) {}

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
    if (press.startFrame > at) text += FormatAction(WaitAction{Seconds(press.startFrame - at)}) + "\n";
    const uint64_t held = press.endFrame - press.startFrame;
    ScriptAction action;
    if (glm::length(press.to - press.from) >= kDragThreshold)
      action = DragAction{press.from, press.to, Seconds(held)};
    else if (held <= 1)
      action = TapAtAction{press.from};
    else
      action = HoldAtAction{press.from, Seconds(held)};
    text += FormatAction(action) + "\n";
    // A pointer line holds for its frames and releases in the frame after.
    at = press.startFrame + std::max<uint64_t>(held, 1) + 1;
  }
  // The session went on after the last press: a replay must run as long to reach the same end.
  if (frame_ > at) text += FormatAction(WaitAction{Seconds(frame_ - at)}) + "\n";
  return text;
}

}  // namespace app
