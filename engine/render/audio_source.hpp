#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"
#include "engine/render/audio_clip.hpp"

namespace engine {

// Plays an audio clip from its object. The source keeps the time: a clip plays for its length in unscaled seconds
// (sound does not slow down with the time scale), so IsPlaying turns false once that much frame time has passed since
// Play, unless the source loops. The front end starts the sound when it sees PlayCount() change and stops it when
// IsPlaying() turns false. Disabling the component or deactivating its object stops it.
//
// Beside its own clip a source plays one-shots: short sounds laid over whatever it plays, each heard at the world
// point it was started at, to its end; Play, Stop and SetClip leave them alone. The front end starts each one-shot it
// has not seen yet (OneShotCount grows) and drops them all when the source is disabled or destroyed.
class AudioSource final : public Component {
 public:
  // The clip to play (shared with every other user of the asset); null for none. Changing it stops the source.
  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  void SetClip(std::shared_ptr<const AudioClip> clip);
  // Loudness, within [0, 1]; 1 by default.
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  // Whether the source is heard from its place in the world (true by default) or from nowhere in particular, as
  // music and the interface are: the front end then plays it in the middle.
  bool Spatial() const { return spatial_; }
  void SetSpatial(bool spatial) { spatial_ = spatial; }

  // Plays the clip from its start, restarting it when it is already playing. Does nothing without a clip or while
  // the component is not enabled on an active object.
  void Play();
  void Stop() { playing_ = false; }
  // True from Play until Stop or until the clip's length has passed (for ever when looping).
  bool IsPlaying() const;
  // Seconds since the clip last started, wrapped to the clip's length when looping; 0 when not playing.
  double PlaybackTime() const;
  // Counts the calls of Play that started the clip, so that a restart is not missed between two frames.
  uint64_t PlayCount() const { return playCount_; }

  struct OneShot {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;  // the source's volume × the one-shot's own, when it started
    Vec3 position{};   // world point it sounds from
    double startedAt;  // unscaled world time
    uint64_t serial;   // 1 for the source's first one-shot, then counting up
  };
  // Starts `clip` once over what the source plays, at the source's world position, at Volume() × `volumeScale`
  // ([0, 1]). Does nothing without a clip or while the component is not enabled on an active object.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
  // The same, heard from the world point `position`.
  void PlayOneShotAt(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volumeScale = 1);
  // The one-shots that may still sound (those whose length has passed are dropped when the next one starts), oldest
  // first. Valid until the next one-shot starts.
  std::span<const OneShot> OneShots() const { return oneShots_; }
  // Serial of the last one-shot started; 0 before the first.
  uint64_t OneShotCount() const { return oneShotCount_; }

  // Level-file fields: "clip" (the asset path of a WAV file), "volume", "loop", "playOnAwake", "spatial".
  template <class B>
  static void Describe(B& b) {
    b.Field("clip", &AudioSource::clip_);
    b.Field("volume", &AudioSource::volume_);
    b.Field("loop", &AudioSource::loop_);
    b.Field("playOnAwake", &AudioSource::playOnAwake_);
    b.Field("spatial", &AudioSource::spatial_);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  double Elapsed() const;

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = false;
  bool spatial_ = true;
  bool playing_ = false;
  double startedAt_ = 0;  // unscaled world time of the last Play
  uint64_t playCount_ = 0;
  std::vector<OneShot> oneShots_;
  uint64_t oneShotCount_ = 0;
};

}  // namespace engine
