#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace engine {

// How a particle effect emits. Particles leave the effect's position in random directions at `speed`, live for
// `lifetime` and move in world space (they stay where they were emitted when the effect's object moves).
struct ParticleSettings {
  float rate = 10;         // particles emitted per second while emitting, 0 or more
  int burst = 0;           // particles emitted at once when Play starts the effect, 0 or more
  float lifetime = 1;      // seconds each particle lives, more than 0
  float speed = 1;         // world units per second
  float size = 0.1f;       // particle diameter, world units
  Color color;             // the front end fades it out over each particle's life
  float duration = 1;      // seconds a non-looping effect emits for after Play
  bool loop = true;        // emit until Stop; otherwise for `duration` seconds
  int maxParticles = 100;  // live particles at most [1, ParticleEffect::kMaxParticles]; emission waits for room
};

// One live particle, for the front end to draw.
struct Particle {
  Vec3 position{0, 0, 0};  // world space
  Vec3 velocity{0, 0, 0};  // world units per second
  float age = 0;           // seconds since emission, less than `lifetime`
  float lifetime = 1;      // seconds
};

// A particle emitter. While playing it emits into a fixed pool of particles and simulates them once per frame on
// scaled time (it is a Behaviour: the world's update pass advances it). Stop ends the emission at once; particles
// already out live on until their lifetime ends. Disabling the component or deactivating its object stops it and
// clears its particles; with `playOnAwake` it starts again each time it is enabled.
class ParticleEffect final : public Behaviour {
 public:
  static constexpr int kMaxParticles = 1000;

  const ParticleSettings& Settings() const { return settings_; }
  // Takes effect at once; values out of range are brought into range, and live particles beyond a smaller
  // pool are dropped.
  void SetSettings(const ParticleSettings& settings);
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // Starts emitting (first the burst), unless already playing: a playing effect goes on as it was.
  void Play();
  // Ends the emission; with `clear` the live particles vanish too.
  void Stop(bool clear = false);
  // Removes every live particle; emission is unaffected.
  void Clear() { particles_.clear(); }
  // True from Play until Stop; a non-looping effect also stops by itself once it has emitted for its duration and
  // its last particle has died.
  bool IsPlaying() const { return playing_; }
  // Whether anything is left to draw or to emit.
  bool IsAlive() const { return playing_ || !particles_.empty(); }

  // The live particles, in no particular order. Valid until the next frame or settings change.
  std::span<const Particle> Particles() const { return particles_; }

  // Level-file fields: "settings" (an object of ParticleSettings members) and "playOnAwake".
  template <class B>
  static void Describe(B& b) {
    b.Field("settings", &ParticleEffect::settings_);
    b.Field("playOnAwake", &ParticleEffect::playOnAwake_);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Simulate(float dt);
  void Emit(int count, const Vec3& origin);
  Vec3 RandomDirection();

  ParticleSettings settings_;
  bool playOnAwake_ = false;
  bool playing_ = false;
  float emittedFor_ = 0;      // seconds of emission since Play
  float emissionCredit_ = 0;  // fraction of a particle owed to the emission rate
  int pendingBurst_ = 0;
  uint32_t randomState_ = 1;
  std::vector<Particle> particles_;  // the pool: capacity is maxParticles, never reallocated while simulating
};

}  // namespace engine
