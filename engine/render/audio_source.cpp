#include "engine/render/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/render/render_system.hpp"

namespace engine {
namespace {

constexpr size_t kOneShotsReserved = 16;

}  // namespace

void AudioSource::Awake() {
  SetVolume(volume_);  // a level file sets the field directly
  // Room for more one-shots than a source ever overlaps, taken before play starts.
  oneShots_.reserve(kOneShotsReserved);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  clip_ = std::move(clip);
  playing_ = false;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Play() {
  if (!clip_ || !IsActiveAndEnabled()) return;
  playing_ = true;
  startedAt_ = world().Time().UnscaledTime();
  ++playCount_;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  PlayOneShotAt(std::move(clip), transform().Position(), volumeScale);
}

void AudioSource::PlayOneShotAt(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volumeScale) {
  if (!clip || !IsActiveAndEnabled()) return;
  const double now = world().Time().UnscaledTime();
  // Erasing in place keeps the storage taken at Awake, so a steady stream of footsteps and creaks allocates nothing.
  std::erase_if(oneShots_, [now](const OneShot& shot) { return now - shot.startedAt >= shot.clip->length; });
  oneShots_.push_back({std::move(clip), volume_ * std::clamp(volumeScale, 0.0f, 1.0f), position, now, ++oneShotCount_});
}

double AudioSource::Elapsed() const {
  return world().Time().UnscaledTime() - startedAt_;
}

bool AudioSource::IsPlaying() const {
  return playing_ && clip_ && (loop_ || Elapsed() < clip_->length);
}

double AudioSource::PlaybackTime() const {
  if (!IsPlaying()) return 0;
  const double elapsed = Elapsed();
  return loop_ && clip_->length > 0 ? std::fmod(elapsed, clip_->length) : elapsed;
}

void AudioSource::OnEnable() {
  RenderSystem::Of(world()).audioSources_.Add(*this);
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
  RenderSystem::Of(world()).audioSources_.Remove(*this);
  Stop();
  oneShots_.clear();
}

}  // namespace engine
