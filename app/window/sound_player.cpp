/*
 * Connects the world's audio sources to an SDL device. Update compares each source's play count
 * with the last one seen and edits the mixer's voices, while SDL calls Callback to fill its buffer
 * from the same mixer, so the device lock guards every use of the mixer outside the callback once
 * playback runs. Clips are decoded on first use and kept in bank_.
 */
#include "app/window/sound_player.hpp"

#include <SDL2/SDL.h>

#include "engine/assets/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/audio_source.hpp"
#include "engine/render/render_system.hpp"

namespace app {
namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr Uint16 kBufferFrames = 1024;  // about 21 ms: short enough for a click to feel immediate

}  // namespace

SoundPlayer::SoundPlayer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  audioStarted_ = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kBufferFrames;
  want.callback = &SoundPlayer::Callback;
  want.userdata = this;
  // Only rate and channel count may differ from the request, so samples stay floats, as Callback's
  // cast requires; deviceFormat_ receives what the device really uses.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &deviceFormat_,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) return;
  // The device opens paused, so the mixer can be replaced here without the lock.
  mixer_ = SoundMixer(deviceFormat_.channels);
  SDL_PauseAudioDevice(device_, 0);
}

SoundPlayer::~SoundPlayer() {
  // Closing comes first because the callback uses this object's mixer until the device is closed.
  if (device_) SDL_CloseAudioDevice(device_);
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundPlayer::Callback(void* self, Uint8* stream, int bytes) {
  auto& player = *static_cast<SoundPlayer*>(self);
  // For stereo floats a frame is 8 bytes, so 8192 bytes are 1024 frames.
  const int frames = bytes / static_cast<int>(sizeof(float) * player.deviceFormat_.channels);
  player.mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

size_t SoundPlayer::VoiceCount() const {
  if (!device_) return 0;
  SDL_LockAudioDevice(device_);
  const size_t count = mixer_.VoiceCount();
  SDL_UnlockAudioDevice(device_);
  return count;
}

void SoundPlayer::Update(engine::World& world) {
  if (!device_) return;
  // Forgets destroyed sources, so the list does not grow with every object that ever played.
  std::erase_if(seen_, [](const Seen& s) { return !engine::Object::IsLive(s.source); });
  SDL_LockAudioDevice(device_);
  sounding_.clear();
  for (const engine::AudioSource* source : world.Render().AudioSources()) {
    const engine::ObjectHandle handle = source->Handle();
    auto seen = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.source == handle; });
    // Starting from 0 makes a source that played before it was first seen count as a new play.
    if (seen == seen_.end()) seen = seen_.insert(seen_.end(), {handle, 0});
    if (source->PlayCount() > seen->playCount) {
      // Noted even when nothing can start, so a play that was stopped before this update does not
      // sound later.
      seen->playCount = source->PlayCount();
      if (source->Clip() && !source->Clip()->path.empty() && source->IsPlaying())
        mixer_.Start(handle, Load(world, source->Clip()->path), source->Volume(), source->Loop());
    }
    // A source skipped here is missing from sounding_, so Retain removes its voice.
    if (!source->IsPlaying()) continue;
    mixer_.SetVolume(handle, source->Volume());
    sounding_.push_back(handle);
  }
  mixer_.Retain(sounding_);
  SDL_UnlockAudioDevice(device_);
}

SoundMixer::Samples SoundPlayer::Load(engine::World& world, const std::string& path) {
  if (auto it = bank_.find(path); it != bank_.end()) return it->second;
  SoundMixer::Samples samples;
  auto bytes = world.Assets().ReadText(path);
  if (!bytes) {
    engine::Log::Warning("cannot play a sound: " + bytes.Error().Text());
  } else if (!(samples = Decode(*bytes))) {
    engine::Log::Warning(path + ": cannot play the sound: " + SDL_GetError());
  }
  // A null result is kept too, which is why a broken clip is neither read nor reported again.
  bank_.emplace(path, samples);
  return samples;
}

SoundMixer::Samples SoundPlayer::Decode(const std::string& bytes) const {
  SDL_AudioSpec clipFormat;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL free the memory reader itself, even on failure; the decoded buffer is ours to
  // free.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &clipFormat, &buffer,
                      &length))
    return nullptr;
  std::shared_ptr<std::vector<float>> converted;
  SDL_AudioStream* stream = SDL_NewAudioStream(clipFormat.format, clipFormat.channels, clipFormat.freq, AUDIO_F32SYS,
                                               deviceFormat_.channels, deviceFormat_.freq);
  // The flush makes the converter give up the tail it holds back for resampling, so the available
  // count covers the whole clip.
  if (stream && SDL_AudioStreamPut(stream, buffer, static_cast<int>(length)) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    converted = std::make_shared<std::vector<float>>(SDL_AudioStreamAvailable(stream) / sizeof(float));
    const int got = SDL_AudioStreamGet(stream, converted->data(), static_cast<int>(converted->size() * sizeof(float)));
    converted->resize(got > 0 ? got / sizeof(float) : 0);
  }
  if (stream) SDL_FreeAudioStream(stream);
  SDL_FreeWAV(buffer);
  return converted;
}

}  // namespace app
