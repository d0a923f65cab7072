#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/script/screen_target.hpp"
#include "app/script/script.hpp"
#include "engine/core/world.hpp"

namespace app {

// Plays a script into a world's pointer, one frame at a time: call BeforeFrame before every World::Step. Each line
// starts on a new frame; a tap presses in one frame and releases in the next; waits and durations count fixed frames
// of `frameTime` seconds, so a script replays the same way every time.
class ScriptPlayer {
 public:
  ScriptPlayer(Script script, float frameTime);

  // Writes this frame's pointer state. Returns false (see Error) when a line cannot be carried out: a name that
  // matches no active object, or several, or lies off screen.
  bool BeforeFrame(engine::World& world);
  bool Finished() const { return line_ >= script_.lines.size(); }
  const std::string& Error() const { return error_; }

 private:
  // Where a line's target is, resolved when the line starts; nullopt after setting error_.
  std::optional<ScreenBox> ObjectBox(engine::World& world, const std::string& name);
  std::optional<engine::Vec2> UiPoint(engine::World& world, const std::string& name);
  bool StartLine(engine::World& world);
  void NextLine();
  int64_t Frames(double seconds) const;
  bool Fail(const std::string& problem);

  Script script_;
  float frameTime_;
  size_t line_ = 0;
  int64_t frame_ = 0;  // frames spent on the current line
  bool started_ = false;
  // Resolved at the start of a line.
  engine::Vec2 from_{0, 0}, to_{0, 0};
  engine::Vec2 rubExtent_{0, 0};
  int64_t frames_ = 0;
  std::string error_;
};

}  // namespace app
