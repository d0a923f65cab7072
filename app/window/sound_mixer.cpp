/*
 * Keeps a list of voices, at most one per source because Start removes the old one first. Mix adds
 * them up sample by sample and drops those that ended; the other calls read or edit the list.
 */
#include "app/window/sound_mixer.hpp"

#include <algorithm>

namespace app {

void SoundMixer::Start(engine::ObjectHandle source, Samples samples, float volume, bool loop) {
  Stop(source);
  // The old voice is already gone, so a missing clip silences the source. Mix needs this check: it
  // dereferences the samples, and a looping voice would index an empty vector.
  if (!samples || samples->empty()) return;
  voices_.push_back({source, std::move(samples), 0, std::clamp(volume, 0.0f, 1.0f), loop});
}

void SoundMixer::Stop(engine::ObjectHandle source) {
  std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
}

void SoundMixer::Retain(std::span<const engine::ObjectHandle> sources) {
  std::erase_if(voices_,
                [&](const Voice& v) { return std::find(sources.begin(), sources.end(), v.source) == sources.end(); });
}

void SoundMixer::SetVolume(engine::ObjectHandle source, float volume) {
  for (Voice& v : voices_)
    if (v.source == source) v.volume = std::clamp(volume, 0.0f, 1.0f);
}

bool SoundMixer::IsPlaying(engine::ObjectHandle source) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; });
}

void SoundMixer::Mix(float* out, int frames) {
  const size_t count = static_cast<size_t>(frames) * channels_;
  std::fill(out, out + count, 0.0f);
  for (Voice& v : voices_) {
    const std::vector<float>& samples = *v.samples;
    for (size_t i = 0; i < count; ++i) {
      if (v.position >= samples.size()) {
        if (!v.loop) break;
        v.position = 0;
      }
      out[i] += samples[v.position++] * v.volume;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
  // Clipped only after the whole sum: 0.8 + 0.7 - 0.6 gives 0.9, where clipping at each step would
  // give 0.4.
  for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace app
