#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound asset: its name, how long it plays and its samples (one channel in [-1, 1] at `sampleRate` per second),
// which the front end mixes. Clips made in code may leave the samples out; they then play silently.
struct AudioClip {
  std::string name;
  std::string path;   // asset path the clip was loaded from; empty for clips made in code
  double length = 0;  // seconds, 0 or more
  int sampleRate = 0;
  std::shared_ptr<const std::vector<float>> samples;  // null for a silent clip
};

}  // namespace engine
