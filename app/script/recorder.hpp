#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/math.hpp"

namespace app {

// Turns the pointer of a played session, frame by frame, into script lines that replay it: waits between presses,
// and each press as a tap-at (released after one frame), a hold-at (held in place) or a drag (moved while held).
class Recorder {
 public:
  explicit Recorder(float frameTime);

  // The pointer state the front end reported for the frame about to be stepped.
  void Frame(bool pressed, engine::Vec2 position);
  // The script so far, a line per entry (a press still held is ended here).
  std::string Text() const;

 private:
  struct Press {
    uint64_t startFrame;
    uint64_t endFrame;
    engine::Vec2 from, to;
  };

  double Seconds(uint64_t frames) const { return static_cast<double>(frames) / framesPerSecond_; }

  double framesPerSecond_;
  uint64_t frame_ = 0;
  bool pressed_ = false;
  std::vector<Press> presses_;
};

}  // namespace app
