#pragma once

#include <span>
#include <vector>

#include "engine/core/vector_room.hpp"

namespace engine {

class World;
class Camera;
class Renderer;
class Lamp;
class ParticleEffect;
class AudioSource;

// What the front end draws and plays this frame, without scanning components: every camera, renderer, lamp, particle
// effect and audio source that is enabled on an object active in the hierarchy. Components enter their list in
// OnEnable and leave it in OnDisable, so each list is in the order the components were last enabled.
//
// The spans are valid until the next component is enabled or disabled; read them afresh each frame and keep no
// pointer past the frame. Main thread only.
class RenderSystem {
 public:
  // The render system of `world`, created on first use.
  static RenderSystem& Of(World& world);

  std::span<Camera* const> Cameras() const { return cameras_.items; }
  std::span<Renderer* const> Renderers() const { return renderers_.items; }
  std::span<Lamp* const> Lamps() const { return lamps_.items; }
  std::span<ParticleEffect* const> ParticleEffects() const { return particleEffects_.items; }
  std::span<AudioSource* const> AudioSources() const { return audioSources_.items; }
  // Loudness of everything the world plays, within [0, 1]; 1 by default. 0 silences every source at once.
  float AudioVolume() const { return audioVolume_; }
  void SetAudioVolume(float volume) { audioVolume_ = volume < 0 ? 0 : volume > 1 ? 1 : volume; }

 private:
  friend class Camera;
  friend class Renderer;
  friend class Lamp;
  friend class ParticleEffect;
  friend class AudioSource;

  template <class T>
  struct List {
    std::vector<T*> items;
    // `room`: how many the list may come to hold, made room for now.
    void Add(T& item, size_t room = 0) {
      ReserveRoom(items, room);
      items.push_back(&item);
    }
    // Keeps the order of the others: the front end draws in list order.
    void Remove(T& item) { std::erase(items, &item); }
  };

  List<Camera> cameras_;
  List<Renderer> renderers_;
  List<Lamp> lamps_;
  List<ParticleEffect> particleEffects_;
  List<AudioSource> audioSources_;
  float audioVolume_ = 1;
};

}  // namespace engine
