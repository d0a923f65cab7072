/*
 * Voices live in one list: starting a sound adds one, stopping marks it and aims its volume at
 * zero, and mixing removes it once it is silent. The volume and pan setters write targets, and Mix
 * moves the real values towards them frame by frame, so changes are heard as Mix runs. A stopping
 * voice may share its key with a newer one, so Find and IsPlaying skip stopping voices.
 */
#include "app/audio/sound_mixer.hpp"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

constexpr float kGlideSeconds = 0.008f;
constexpr float kHalfPi = 1.5707963f;

// The min and max stop at the target, so a fade-out lands on exactly 0, which Mix tests before
// dropping a voice.
float Approach(float value, float target, float step) {
  return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

// At 48000 Hz the glide is 1 / (0.008 × 48000) = 1/384 per frame: a full volume swing takes 8 ms,
// a pan from -1 to 1 takes 16 ms.
SoundMixer::SoundMixer(int sampleRate)
    : sampleRate_(std::max(sampleRate, 1)), glide_(1.0f / (kGlideSeconds * static_cast<float>(sampleRate_))) {}

SoundMixer::Voice* SoundMixer::Find(Key key) {
  for (Voice& v : voices_)
    if (v.key == key && !v.stopping) return &v;
  return nullptr;
}

void SoundMixer::Start(Key key, Samples samples, int clipRate, float volume, float pan, bool loop) {
  // Comes before the checks, so starting an empty clip still ends what the key played.
  Stop(key);
  if (!samples || samples->empty() || clipRate <= 0) return;
  volume = std::clamp(volume, 0.0f, 1.0f);
  pan = std::clamp(pan, -1.0f, 1.0f);
  // A 24000 Hz clip in a 48000 Hz mix advances 0.5 samples per frame.
  const double step = static_cast<double>(clipRate) / sampleRate_;
  // A loop may start anywhere in its wave (an ambience cross-faded onto itself), so it glides in from silence; a
  // one-off sound starts from its own silent first sample and keeps its attack.
  voices_.push_back({key, std::move(samples), 0, step, loop ? 0 : volume, volume, pan, pan, loop, false});
}

void SoundMixer::Stop(Key key) {
  for (Voice& v : voices_)
    if (v.key == key) {
      v.stopping = true;
      v.targetVolume = 0;
    }
}

void SoundMixer::SetVolume(Key key, float volume) {
  if (Voice* v = Find(key)) v->targetVolume = std::clamp(volume, 0.0f, 1.0f);
}

void SoundMixer::SetPan(Key key, float pan) {
  if (Voice* v = Find(key)) v->targetPan = std::clamp(pan, -1.0f, 1.0f);
}

// Compares sources and ignores ids, so one-shots of a listed source play on; an empty list stops
// everything.
void SoundMixer::StopAllBut(std::span<const engine::ObjectHandle> sources) {
  for (Voice& v : voices_)
    if (std::find(sources.begin(), sources.end(), v.key.source) == sources.end()) {
      v.stopping = true;
      v.targetVolume = 0;
    }
}

void SoundMixer::SetMasterVolume(float volume) {
  targetMaster_ = std::clamp(volume, 0.0f, 1.0f);
  if (voices_.empty()) master_ = targetMaster_;
}

bool SoundMixer::IsPlaying(Key key) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key == key && !v.stopping; });
}

void SoundMixer::Mix(float* out, int frames) {
  const size_t count = static_cast<size_t>(std::max(frames, 0));
  std::fill(out, out + 2 * count, 0.0f);
  for (Voice& v : voices_) {
    const std::vector<float>& samples = *v.samples;
    const double size = static_cast<double>(samples.size());
    for (size_t i = 0; i < count; ++i) {
      if (v.position >= size) {
        if (!v.loop) break;
        // Subtracting the size, not resetting to 0, keeps the fraction and so the loop's exact
        // period.
        v.position -= size;
      }
      // Linear interpolation between neighbouring clip samples; a loop wraps to its start.
      const auto at = static_cast<size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(at));
      const size_t next = at + 1 < samples.size() ? at + 1 : (v.loop ? 0 : at);
      const float sample = samples[at] + (samples[next] - samples[at]) * frac;
      v.volume = Approach(v.volume, v.targetVolume, glide_);
      v.pan = Approach(v.pan, v.targetPan, glide_);
      // Equal-power pan: a sound in the middle is as loud as at either side.
      const float angle = (v.pan + 1) * 0.5f * kHalfPi;
      const float gain = sample * v.volume;
      out[2 * i] += gain * std::cos(angle);
      out[2 * i + 1] += gain * std::sin(angle);
      v.position += v.step;
      if (v.stopping && v.volume <= 0) break;
    }
  }
  std::erase_if(voices_, [](const Voice& v) {
    return (v.stopping && v.volume <= 0) || (!v.loop && v.position >= static_cast<double>(v.samples->size()));
  });
  // The master glides here, after the sum, so it moves once per frame however many voices play.
  for (size_t i = 0; i < count; ++i) {
    master_ = Approach(master_, targetMaster_, glide_);
    out[2 * i] = std::clamp(out[2 * i] * master_, -1.0f, 1.0f);
    out[2 * i + 1] = std::clamp(out[2 * i + 1] * master_, -1.0f, 1.0f);
  }
}

}  // namespace app
