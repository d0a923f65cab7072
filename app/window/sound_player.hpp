#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <SDL2/SDL_audio.h>

#include "app/window/sound_mixer.hpp"
#include "engine/core/object.hpp"

namespace engine {
class World;
}

namespace app {

// Plays the world's audio sources through the default SDL audio device. A source's clip starts when its
// engine::AudioSource::PlayCount grows (also for a source seen for the first time that has played already) and stops
// when the source stops playing or leaves engine::RenderSystem::AudioSources. Clips are WAV files read through
// the world's asset folder by their path and converted once to the device's format.
//
// Having no audio device is not an error: the player then stays silent and Update does nothing. A clip that
// cannot be read is reported once and stays silent.
class SoundPlayer {
 public:
  // Starts SDL's audio subsystem and opens the default device; silent when either fails.
  SoundPlayer();
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  bool HasDevice() const { return device_ != 0; }
  // Once per stepped frame, after the step.
  void Update(engine::World& world);
  // Voices sounding now (for tests).
  size_t VoiceCount() const;

 private:
  struct Seen {
    engine::ObjectHandle source;
    uint64_t playCount;
  };

  static void Callback(void* self, Uint8* stream, int bytes);
  // The clip at an asset path in the device's format; null when it cannot be read (reported once).
  SoundMixer::Samples Load(engine::World& world, const std::string& path);
  // WAV bytes in the device's format; null (SDL_GetError says why) when they cannot be decoded.
  SoundMixer::Samples Decode(const std::string& bytes) const;

  bool audioStarted_ = false;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec deviceFormat_{};
  SoundMixer mixer_{2};
  std::vector<Seen> seen_;
  std::vector<engine::ObjectHandle> sounding_;
  std::map<std::string, SoundMixer::Samples, std::less<>> bank_;
};

}  // namespace app
