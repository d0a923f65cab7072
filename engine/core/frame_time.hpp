#pragma once

#include <cstdint>

namespace engine {

// The clock of one world. Game time is scaled time: it advances by the frame's duration times the time scale at the
// start of every frame.
class FrameTime {
 public:
  // Scaled duration of the current frame, seconds.
  float DeltaTime() const { return deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Scaled time since the world started, seconds. Kept in double so long sessions keep millisecond precision.
  double Time() const { return time_; }
  double UnscaledTime() const { return unscaledTime_; }
  // Frames begun so far; 1 during the first frame.
  uint64_t FrameCount() const { return frameCount_; }
  float TimeScale() const { return timeScale_; }
  // Negative or non-finite scales are refused (the scale stays as it was).
  void SetTimeScale(float scale);

  // Called by the world at the start of a frame; a negative or non-finite duration counts as 0.
  void BeginFrame(float unscaledDelta);

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  uint64_t frameCount_ = 0;
  float timeScale_ = 1;
};

}  // namespace engine
