#pragma once

#include <algorithm>
#include <cstddef>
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

  std::span<Camera* const> Cameras() const { return cameras_.View(); }
  std::span<Renderer* const> Renderers() const { return renderers_.View(); }
  std::span<Lamp* const> Lamps() const { return lamps_.View(); }
  std::span<ParticleEffect* const> ParticleEffects() const { return particleEffects_.View(); }
  std::span<AudioSource* const> AudioSources() const { return audioSources_.View(); }
  // Loudness of everything the world plays, within [0, 1]; 1 by default. 0 silences every source at once.
  float AudioVolume() const { return audioVolume_; }
  void SetAudioVolume(float volume) { audioVolume_ = volume < 0 ? 0 : volume > 1 ? 1 : volume; }

 private:
  friend class Camera;
  friend class Renderer;
  friend class Lamp;
  friend class ParticleEffect;
  friend class AudioSource;

  // Leaving leaves a hole instead of shifting everything behind it, and the search for the one leaving starts where
  // the last one left: a level's destruction takes its renderers out one after the other in the order they came,
  // which would otherwise cost time in the square of their number. The holes are squeezed out, order kept, before
  // the list is next read or joined.
  template <class T>
  struct List {
    // `room`: how many the list may come to hold, made room for now.
    void Add(T& item, size_t room = 0) {
      Squeeze();
      ReserveRoom(items, room);
      items.push_back(&item);
    }
    // Keeps the order of the others: the front end draws in list order.
    void Remove(T& item) {
      const auto from = items.begin() + static_cast<std::ptrdiff_t>(std::min(cursor, items.size()));
      auto found = std::find(from, items.end(), &item);
      if (found == items.end()) {
        found = std::find(items.begin(), from, &item);
        if (found == from) return;  // not listed
      }
      *found = nullptr;
      ++holes;
      cursor = static_cast<size_t>(found - items.begin());
    }
    std::span<T* const> View() const {
      Squeeze();
      return items;
    }
    void Squeeze() const {
      if (holes == 0) return;
      std::erase(items, nullptr);
      holes = 0;
      cursor = 0;
    }

    mutable std::vector<T*> items;
    mutable size_t holes = 0;
    mutable size_t cursor = 0;
  };

  List<Camera> cameras_;
  List<Renderer> renderers_;
  List<Lamp> lamps_;
  List<ParticleEffect> particleEffects_;
  List<AudioSource> audioSources_;
  float audioVolume_ = 1;
};

}  // namespace engine
