/*
 * Compares the counters of each audio source with those noted at the last update and turns the
 * difference into mixer calls. Notes on dead objects are dropped first, then each source's clip
 * and one-shots are handled, and last the mixer hears which sources remain so that it can stop the
 * others. The notes in seen_ carry over between updates, while live_ is rebuilt in each.
 */
#include "app/audio/world_sound.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/render/audio_source.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"

namespace app {
namespace {

// Even a sound at the screen's edge is heard a little in the far ear, as in a room.
constexpr float kPanWidth = 0.8f;

// On a screen 720 wide, x = 540 gives 2 * 540 / 720 - 1 = 0.5, panned to 0.4. Points not in front
// of the camera have no usable screen position and stay in the middle.
float PanOf(const engine::Camera* camera, const engine::Vec3& position) {
  if (!camera) return 0;
  const engine::Vec3 screen = camera->WorldToScreenPoint(position);
  const float width = camera->PixelSize().x;
  if (screen.z <= 0 || width <= 0) return 0;
  return kPanWidth * std::clamp(2 * screen.x / width - 1, -1.0f, 1.0f);
}

}  // namespace

WorldSound::Seen& WorldSound::SeenOf(engine::ObjectHandle source) {
  auto seen = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.source == source; });
  if (seen != seen_.end()) return *seen;
  // The returned reference holds only until the next call, since adding an entry may move the
  // vector's storage.
  return seen_.emplace_back(Seen{source});
}

void WorldSound::Update(engine::World& world, SoundMixer& mixer) {
  std::erase_if(seen_, [](const Seen& s) { return !engine::Object::IsLive(s.source); });
  mixer.SetMasterVolume(world.Render().AudioVolume());
  const engine::Camera* camera = engine::Camera::Main(world);
  live_.clear();
  for (const engine::AudioSource* source : world.Render().AudioSources()) {
    const engine::ObjectHandle handle = source->Handle();
    live_.push_back(handle);
    Seen& seen = SeenOf(handle);
    // Serial 0 is the source's own clip. One-shots cannot collide with it: their count starts at 0
    // and serials not above it are skipped.
    const SoundMixer::Key own{handle, 0};
    const engine::Camera* heardBy = source->Spatial() ? camera : nullptr;
    const float pan = PanOf(heardBy, source->transform().Position());
    if (source->PlayCount() > seen.playCount) {
      // Noted even when nothing starts, so a play that has already ended is not started late.
      // Several plays between two updates give one start.
      seen.playCount = source->PlayCount();
      if (source->IsPlaying() && source->Clip())
        mixer.Start(own, source->Clip()->samples, source->Clip()->sampleRate, source->Volume(), pan, source->Loop());
    }
    if (source->IsPlaying()) {
      mixer.SetVolume(own, source->Volume());
      mixer.SetPan(own, pan);
    } else {
      mixer.Stop(own);
    }
    for (const engine::AudioSource::OneShot& shot : source->OneShots()) {
      if (shot.serial <= seen.oneShotCount) continue;
      mixer.Start({handle, shot.serial}, shot.clip->samples, shot.clip->sampleRate, shot.volume,
                  PanOf(heardBy, shot.position), false);
    }
    // Raised only after the loop, so that every new shot of this step is compared with the old
    // count.
    seen.oneShotCount = source->OneShotCount();
  }
  mixer.StopAllBut(live_);
}

}  // namespace app
