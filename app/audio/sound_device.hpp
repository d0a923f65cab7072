#pragma once

#include <string>

#include <SDL2/SDL_audio.h>

#include "app/audio/sound_mixer.hpp"
#include "app/audio/world_sound.hpp"

namespace engine {
class World;
}

namespace app {

// Plays the world's sounds through the default SDL audio device, stereo at 48 kHz (SDL converts for devices that
// want otherwise). Having no audio device is not an error: the player then stays silent, Update does nothing, and
// Problem() says why in one line; the audio libraries' own complaints are kept off the terminal.
class SoundDevice {
 public:
  // Starts SDL's audio subsystem and opens the default device; silent when either fails.
  SoundDevice();
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  bool HasDevice() const { return device_ != 0; }
  // Why there is no device; empty when there is one.
  const std::string& Problem() const { return problem_; }
  // Once per stepped frame, after the step.
  void Update(engine::World& world);

 private:
  static void Callback(void* self, Uint8* stream, int bytes);

  bool audioStarted_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::string problem_;
  SoundMixer mixer_;
  WorldSound world_;
};

}  // namespace app
