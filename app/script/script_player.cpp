#include "app/script/script_player.hpp"

#include <algorithm>
#include <cmath>

namespace app {

ScriptPlayer::ScriptPlayer(Script script, float frameTime) : script_(std::move(script)), frameTime_(frameTime) {}

int64_t ScriptPlayer::Frames(double seconds) const {
  // A duration longer than any run (wait 1e300) lasts until the run's time limit rather than wrapping to a frame.
  constexpr int64_t kForever = int64_t{1} << 62;
  const double frames = std::round(seconds / frameTime_);
  return frames >= static_cast<double>(kForever) ? kForever : static_cast<int64_t>(frames);
}

bool ScriptPlayer::Fail(const std::string& problem) {
  error_ = script_.name + ":" + std::to_string(script_.lines[line_].number) + ": " + problem;
  return false;
}

void ScriptPlayer::NextLine() {
  ++line_;
  frame_ = 0;
  started_ = false;
}

std::optional<ScreenBox> ScriptPlayer::ObjectBox(engine::World& world, const std::string& name) {
  std::string problem;
  auto box = ObjectScreenBox(world, name, problem);
  if (!box) Fail(problem);
  return box;
}

std::optional<engine::Vec2> ScriptPlayer::UiPoint(engine::World& world, const std::string& name) {
  std::string problem;
  auto point = UiScreenPoint(world, name, problem);
  if (!point) Fail(problem);
  return point;
}

bool ScriptPlayer::StartLine(engine::World& world) {
  const ScriptAction& action = script_.lines[line_].action;
  frames_ = 0;
  if (const auto* wait = std::get_if<WaitAction>(&action)) {
    frames_ = Frames(wait->seconds);
  } else if (const auto* tap = std::get_if<TapAction>(&action)) {
    auto box = ObjectBox(world, tap->object);
    if (!box) return false;
    from_ = to_ = box->center;
  } else if (const auto* tapUi = std::get_if<TapUiAction>(&action)) {
    auto point = UiPoint(world, tapUi->element);
    if (!point) return false;
    from_ = to_ = *point;
  } else if (const auto* tapAt = std::get_if<TapAtAction>(&action)) {
    from_ = to_ = tapAt->point;
  } else if (const auto* hold = std::get_if<HoldAtAction>(&action)) {
    from_ = to_ = hold->point;
    frames_ = Frames(hold->seconds);
  } else if (const auto* drag = std::get_if<DragAction>(&action)) {
    from_ = drag->from;
    to_ = drag->to;
    frames_ = Frames(drag->seconds);
  } else if (const auto* rub = std::get_if<RubAction>(&action)) {
    auto box = ObjectBox(world, rub->object);
    if (!box) return false;
    from_ = to_ = box->center;
    rubExtent_ = box->halfExtent * 0.9f;  // stay just inside the edges
    frames_ = Frames(rub->seconds);
  }
  started_ = true;
  return true;
}

bool ScriptPlayer::BeforeFrame(engine::World& world) {
  engine::Input& pointer = world.Pointer();
  while (!Finished()) {
    if (!started_ && !StartLine(world)) return false;
    const ScriptAction& action = script_.lines[line_].action;

    if (std::holds_alternative<QuitAction>(action)) {
      world.Quit();
      NextLine();
      return true;
    }
    if (std::holds_alternative<WaitAction>(action)) {
      if (frame_ >= frames_) {
        NextLine();
        continue;  // a zero-length wait hands this frame to the next line
      }
      // The wait's last frame ends the line now, so that the end of a script is known before its last frame runs.
      if (++frame_ >= frames_) NextLine();
      return true;
    }

    // Pointer lines: press on their first frame, move while held, release one frame after the last held frame.
    const int64_t heldFrames = std::max<int64_t>(frames_, 1);
    if (frame_ < heldFrames) {
      engine::Vec2 at = from_;
      if (const auto* drag = std::get_if<DragAction>(&action)) {
        const float t = heldFrames > 1 ? static_cast<float>(frame_) / static_cast<float>(heldFrames - 1) : 1.0f;
        at = drag->from + (drag->to - drag->from) * t;
      } else if (std::holds_alternative<RubAction>(action)) {
        // Sweep side to side across the object, a full pass every half second, drifting down and up once.
        const float phase = static_cast<float>(frame_) * frameTime_ * 4.0f;
        const float across = std::sin(phase * 3.14159265f);
        const float along = std::sin(static_cast<float>(frame_) / static_cast<float>(heldFrames) * 6.2831853f);
        at = from_ + engine::Vec2(across * rubExtent_.x, along * rubExtent_.y);
      }
      pointer.SetPointer(true, at);
      ++frame_;
      return true;
    }
    pointer.SetPointer(false, std::holds_alternative<DragAction>(action) ? to_ : pointer.PointerPosition());
    NextLine();
    return true;
  }
  return true;
}

}  // namespace app
