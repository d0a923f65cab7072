/*
 * Building blocks for rendering sounds sample by sample: noise, filters and oscillators make the
 * signal, Strike and Swell give its loudness at time t, and the buffer functions finish the
 * result. The generators and filters carry state between calls, so the order and number of calls
 * shape the output. Reverb changes both length and peak, so fading the ends and normalizing belong
 * after it.
 */
#include "app/audio/synth/synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace app::synth {

size_t Frames(double seconds) {
  return static_cast<size_t>(std::lround(seconds * kSampleRate));
}

float Noise::Next() {
  return Uniform() * 2 - 1;
}

float Noise::Uniform() {
  // xorshift32: fast, and the same sequence on every machine.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
  return static_cast<float>(state_ >> 8) / 16777216.0f;
}

// Replaces the coefficients but keeps the filter's memory, so a recipe can sweep the cutoff on
// every sample.
void Filter::Set(float cutoff, float q) {
  // The upper limit keeps the tangent below away from its pole at half the sample rate.
  cutoff = std::clamp(cutoff, 10.0f, 0.45f * kSampleRate);
  g_ = std::tan(kPi * cutoff / kSampleRate);
  k_ = 1 / std::max(q, 0.05f);
  a1_ = 1 / (1 + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

// A state-variable filter: ic1_ and ic2_ are its two integrators, v2 is the lowpass, v1 the
// bandpass, and the highpass is what remains of the input.
Filter::Out Filter::Process(float in) {
  const float v3 = in - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  return {v2, v1, in - k_ * v1 - v2};
}

// Accumulating phase, wrapped to [0, 1), lets the frequency change between calls without a jump in
// the wave.
float Oscillator::Advance(float frequency) {
  const float step = frequency / kSampleRate;
  phase_ += step;
  phase_ -= std::floor(phase_);
  return step;
}

float Oscillator::Sine(float frequency) {
  Advance(frequency);
  return std::sin(2 * kPi * phase_);
}

float Oscillator::Saw(float frequency) {
  const float step = Advance(frequency);
  float value = 2 * phase_ - 1;
  // PolyBLEP: round off the jump over one sample on either side.
  if (phase_ < step) {
    // With step 0.01 and phase 0.005, x is 0.5 and the raw -0.99 becomes -0.74; at the wrap itself
    // both branches give 0.
    const float x = phase_ / step;
    value -= x + x - x * x - 1;
  } else if (phase_ > 1 - step) {
    const float x = (phase_ - 1) / step;
    value -= x * x + x + x + 1;
  }
  return value;
}

float Oscillator::Triangle(float frequency) {
  Advance(frequency);
  return 1 - 4 * std::abs(phase_ - 0.5f);
}

// Zero before t = 0, so a caller can delay a hit by passing t minus its start. After the attack
// the level falls to about 37% every `decay` seconds.
float Strike(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Attack is tested first, so it wins where the two ramps overlap. A zero attack or release is not
// divided by, since its branch cannot be reached.
float Swell(float t, float attack, float release, float length) {
  if (t <= 0 || t >= length) return 0;
  if (t < attack) return 0.5f - 0.5f * std::cos(kPi * t / attack);
  if (t > length - release) return 0.5f - 0.5f * std::cos(kPi * (length - t) / release);
  return 1;
}

void FadeEnds(Buffer& buffer, float seconds) {
  // Capped at half the buffer so the two fades cannot overlap.
  const size_t n = std::min(Frames(seconds), buffer.size() / 2);
  for (size_t i = 0; i < n; ++i) {
    const float gain = 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(n));
    buffer[i] *= gain;
    buffer[buffer.size() - 1 - i] *= gain;
  }
}

void Normalize(Buffer& buffer, float peak) {
  float largest = 0;
  for (float s : buffer) largest = std::max(largest, std::abs(s));
  // A silent buffer stays as it is; scaling it would divide by zero.
  if (largest <= 0) return;
  for (float& s : buffer) s *= peak / largest;
}

void MixInto(Buffer& target, const Buffer& source, size_t offset, float gain) {
  // Grows the target to fit, so a recipe can begin with an empty buffer.
  if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.0f);
  for (size_t i = 0; i < source.size(); ++i) target[offset + i] += source[i] * gain;
}

namespace {

// A feedback comb with a lowpass in its loop (the damping of soft walls).
class Comb {
 public:
  explicit Comb(size_t delay) : line_(delay, 0.0f) {}
  float Process(float in, float feedback, float damping) {
    const float out = line_[at_];
    // The lowpassed echo is what feeds back, so high frequencies die sooner than low ones.
    store_ = out * (1 - damping) + store_ * damping;
    line_[at_] = in + store_ * feedback;
    at_ = (at_ + 1) % line_.size();
    return out;
  }

 private:
  std::vector<float> line_;
  size_t at_ = 0;
  float store_ = 0;
};

class AllPass {
 public:
  explicit AllPass(size_t delay) : line_(delay, 0.0f) {}
  // A single 1 comes out as -1, then 1, 0.5, 0.25 at successive line lengths, which thickens the
  // combs' echoes.
  float Process(float in) {
    const float delayed = line_[at_];
    const float out = delayed - in;
    line_[at_] = in + delayed * 0.5f;
    at_ = (at_ + 1) % line_.size();
    return out;
  }

 private:
  std::vector<float> line_;
  size_t at_ = 0;
};

}  // namespace

void Reverb(Buffer& buffer, float wet, float roomSize, float tail) {
  // Delay lengths in samples at 48 kHz, mutually prime so the echoes do not line up into a tone.
  std::array<Comb, 4> combs{Comb(1687), Comb(1601), Comb(2053), Comb(2251)};
  std::array<AllPass, 2> allPasses{AllPass(556), AllPass(441)};
  // The added silence gives the echoes room to ring out; a tail of 0 keeps the length.
  buffer.resize(buffer.size() + Frames(tail), 0.0f);
  // Ranges from 0.7 to 0.98, below 1 so the echoes die away; a room size of 0.5 gives 0.84.
  const float feedback = 0.7f + 0.28f * std::clamp(roomSize, 0.0f, 1.0f);
  for (float& sample : buffer) {
    float echo = 0;
    for (Comb& comb : combs) echo += comb.Process(sample * 0.25f, feedback, 0.3f);
    for (AllPass& allPass : allPasses) echo = allPass.Process(echo);
    sample += echo * wet;
  }
}

void MakeLoop(Buffer& buffer, float overlap) {
  const size_t n = std::min(Frames(overlap), buffer.size() / 2);
  const size_t length = buffer.size() - n;
  for (size_t i = 0; i < n; ++i) {
    // Equal-power cross-fade: the noise in both halves is unrelated, so their powers add.
    const float x = static_cast<float>(i) / static_cast<float>(n);
    // At i = 0 this is exactly buffer[length], the sample that followed the new last one, so the
    // wrap continues the original wave.
    buffer[i] = buffer[i] * std::sin(0.5f * kPi * x) + buffer[length + i] * std::cos(0.5f * kPi * x);
  }
  buffer.resize(length);
}

float NoteHz(float note) {
  // Note 69 is 440 Hz and 12 notes double it: 81 gives 880.
  return 440.0f * std::pow(2.0f, (note - 69) / 12);
}

}  // namespace app::synth
