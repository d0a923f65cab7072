#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/object.hpp"

namespace app {

// Adds up the sounds that are playing, one voice per audio source, into interleaved float frames. Plain data with no
// locking: the owner serialises the calls (the audio device's callback mixes, the main thread starts and stops).
class SoundMixer {
 public:
  // Interleaved samples in the output's format, shared with the sound bank that decoded them.
  using Samples = std::shared_ptr<const std::vector<float>>;

  // `channels` per frame, at least 1.
  explicit SoundMixer(int channels) : channels_(channels < 1 ? 1 : channels) {}

  // Plays `samples` for `source` from their start, replacing what that source was playing. `volume` in [0, 1].
  void Start(engine::ObjectHandle source, Samples samples, float volume, bool loop);
  void Stop(engine::ObjectHandle source);
  // Stops every voice whose source is not in `sources`.
  void Retain(std::span<const engine::ObjectHandle> sources);
  void SetVolume(engine::ObjectHandle source, float volume);
  bool IsPlaying(engine::ObjectHandle source) const;
  size_t VoiceCount() const { return voices_.size(); }

  // Writes `frames` frames into `out` (frames × channels floats): the sum of the voices, clipped to [-1, 1]. A voice
  // that reaches its end stops, unless it loops.
  void Mix(float* out, int frames);

 private:
  struct Voice {
    engine::ObjectHandle source;
    Samples samples;
    size_t position = 0;  // next sample
    float volume = 1;
    bool loop = false;
  };

  int channels_;
  std::vector<Voice> voices_;
};

}  // namespace app
