#pragma once

#include <cstdint>
#include <vector>

#include "app/audio/sound_mixer.hpp"
#include "engine/core/object.hpp"

namespace engine {
class World;
}

namespace app {

// Carries what the world's audio sources play into a mixer, once per stepped frame: a source's clip starts when its
// PlayCount grows (also for a source seen for the first time that has played already) and stops when it stops
// playing; each one-shot starts once; everything of a source that leaves engine::RenderSystem::AudioSources stops.
// A sound is panned by where it is on the main camera's screen (left edge to right edge, kept off the extremes) and
// sounds from the middle without a camera or when the source is not spatial. The master volume is the world's audio
// volume.
class WorldSound {
 public:
  // After each step of `world`.
  void Update(engine::World& world, SoundMixer& mixer);

 private:
  struct Seen {
    engine::ObjectHandle source;
    uint64_t playCount = 0;
    uint64_t oneShotCount = 0;
  };
  Seen& SeenOf(engine::ObjectHandle source);

  std::vector<Seen> seen_;
  std::vector<engine::ObjectHandle> live_;
};

}  // namespace app
