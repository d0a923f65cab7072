#include "engine/render/particle_effect.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_system.hpp"

namespace engine {

void ParticleEffect::SetSettings(const ParticleSettings& settings) {
  settings_ = settings;
  settings_.rate = std::max(settings_.rate, 0.0f);
  settings_.burst = std::max(settings_.burst, 0);
  settings_.lifetime = std::max(settings_.lifetime, 1e-3f);
  settings_.duration = std::max(settings_.duration, 0.0f);
  settings_.maxParticles = std::clamp(settings_.maxParticles, 1, kMaxParticles);
  if (particles_.size() > static_cast<size_t>(settings_.maxParticles)) particles_.resize(settings_.maxParticles);
  particles_.reserve(settings_.maxParticles);
}

void ParticleEffect::Play() {
  if (playing_) return;
  playing_ = true;
  emittedFor_ = 0;
  emissionCredit_ = 0;
  pendingBurst_ = settings_.burst;
}

void ParticleEffect::Stop(bool clear) {
  playing_ = false;
  pendingBurst_ = 0;
  if (clear) Clear();
}

void ParticleEffect::Awake() {
  // Each effect draws its own directions, seeded by its object's name (FNV-1a): effects never disturb the game's
  // seeded random sequence, and the same scene scatters the same sparks on every run.
  uint32_t seed = 2166136261u;
  for (const char c : Name()) seed = (seed ^ static_cast<uint8_t>(c)) * 16777619u;
  randomState_ = seed | 1u;  // never 0, the one state xorshift cannot leave
  SetSettings(settings_);
}

void ParticleEffect::OnEnable() {
  RenderSystem::Of(world()).particleEffects_.Add(*this);
  if (playOnAwake_) Play();
}

void ParticleEffect::OnDisable() {
  RenderSystem::Of(world()).particleEffects_.Remove(*this);
  Stop(/*clear=*/true);
}

void ParticleEffect::Update() {
  Simulate(world().Time().DeltaTime());
}

void ParticleEffect::Simulate(float dt) {
  // Age and move what is out, dropping particles whose life is over.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.position += p.velocity * dt;
    ++i;
  }
  if (!playing_) return;

  // Emit for the part of this frame that lies inside the emission window.
  const float emitTime = settings_.loop ? dt : std::clamp(settings_.duration - emittedFor_, 0.0f, dt);
  emittedFor_ += dt;
  emissionCredit_ += settings_.rate * emitTime;
  const int fromRate = static_cast<int>(emissionCredit_);
  emissionCredit_ -= static_cast<float>(fromRate);
  Emit(pendingBurst_ + fromRate, transform().Position());
  pendingBurst_ = 0;

  if (!settings_.loop && emittedFor_ >= settings_.duration && particles_.empty()) playing_ = false;
}

void ParticleEffect::Emit(int count, const Vec3& origin) {
  const int room = settings_.maxParticles - static_cast<int>(particles_.size());
  for (int i = 0; i < std::min(count, room); ++i)
    particles_.push_back({origin, RandomDirection() * settings_.speed, 0, settings_.lifetime});
}

Vec3 ParticleEffect::RandomDirection() {
  // xorshift32: small, fast and good enough for scattering sparks.
  const auto next = [this] {
    randomState_ ^= randomState_ << 13;
    randomState_ ^= randomState_ >> 17;
    randomState_ ^= randomState_ << 5;
    return static_cast<float>(randomState_) / 4294967296.0f;  // [0, 1)
  };
  // Uniform on the sphere: z uniform in [-1, 1], the angle around z uniform.
  const float z = next() * 2 - 1;
  const float angle = next() * 2 * std::numbers::pi_v<float>;
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

}  // namespace engine
