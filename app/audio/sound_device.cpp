#include "app/audio/sound_device.hpp"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <SDL2/SDL.h>

namespace app {
namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr Uint16 kBufferFrames = 1024;  // about 21 ms: short enough for a click to feel immediate

// ALSA, which SDL loads when it looks for a device, prints several lines of its own for every device it cannot open.
// Its error handler is global to the process, so one set here silences it for SDL too; without ALSA there is
// nothing to silence.
#ifndef __EMSCRIPTEN__  // a browser has no ALSA, and no libraries to load
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

void QuietAlsa() {
#ifndef __EMSCRIPTEN__
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaError);
    // The library stays loaded: SDL uses the same copy, with the handler set.
#endif
}

}  // namespace

SoundDevice::SoundDevice() : mixer_(kRate) {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    problem_ = SDL_GetError();
    return;
  }
  audioStarted_ = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kBufferFrames;
  want.callback = &SoundDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    problem_ = SDL_GetError();
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

SoundDevice::~SoundDevice() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundDevice::Callback(void* self, Uint8* stream, int bytes) {
  auto& device = *static_cast<SoundDevice*>(self);
  device.mixer_.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * kChannels));
}

void SoundDevice::Update(engine::World& world) {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  world_.Update(world, mixer_);
  SDL_UnlockAudioDevice(device_);
}

}  // namespace app
