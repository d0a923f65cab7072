#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/object.hpp"

namespace app {

// Adds up the sounds that are playing into interleaved stereo float frames at a fixed rate. Each voice plays one
// clip's mono samples (resampled to the output rate), panned and at a volume that may change while it plays; every
// change of volume, pan or the master volume glides over a few milliseconds, a looping voice fades in and a stopped
// voice fades out over as long, so nothing the game does makes a click. Pure arithmetic: the same calls give the same
// samples.
//
// Plain data with no locking: the owner serialises the calls (a device callback mixes, the main thread changes).
class SoundMixer {
 public:
  using Samples = std::shared_ptr<const std::vector<float>>;

  // A voice belongs to an audio source; `id` tells its voices apart (0 for the source's own clip, the serial of a
  // one-shot otherwise).
  struct Key {
    engine::ObjectHandle source;
    uint64_t id = 0;
    bool operator==(const Key&) const = default;
  };

  // Output frames per second, at least 1.
  explicit SoundMixer(int sampleRate);

  int SampleRate() const { return sampleRate_; }
  // Starts `samples` (mono, `clipRate` per second) for `key` from their start, replacing what that key played.
  // `volume` in [0, 1]; `pan` in [-1 (left), 1 (right)].
  void Start(Key key, Samples samples, int clipRate, float volume, float pan, bool loop);
  void Stop(Key key);
  void SetVolume(Key key, float volume);
  void SetPan(Key key, float pan);
  // Stops every voice whose source is not in `sources`.
  void StopAllBut(std::span<const engine::ObjectHandle> sources);
  // Loudness of the whole mix in [0, 1]. With no voice sounding the change takes effect at once.
  void SetMasterVolume(float volume);
  bool IsPlaying(Key key) const;
  size_t VoiceCount() const { return voices_.size(); }

  // Writes `frames` stereo frames into `out` (2 × frames floats): the voices' sum, clipped to [-1, 1]. A voice that
  // reaches its end is dropped, unless it loops.
  void Mix(float* out, int frames);

 private:
  struct Voice {
    Key key;
    Samples samples;
    double position = 0;  // in clip samples
    double step = 1;      // clip samples per output frame
    float volume = 1, targetVolume = 1;
    float pan = 0, targetPan = 0;
    bool loop = false;
    bool stopping = false;
  };
  Voice* Find(Key key);

  int sampleRate_;
  float glide_;  // largest change of a gain per output frame
  float master_ = 1, targetMaster_ = 1;
  std::vector<Voice> voices_;
};

}  // namespace app
