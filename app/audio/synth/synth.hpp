#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The small synthesizer the game's sounds are made with: deterministic noise, oscillators, filters, envelopes and a
// room reverb, all on mono float buffers at kSampleRate. Pure arithmetic, so the same code renders the same bytes.
namespace app::synth {

inline constexpr int kSampleRate = 48000;
inline constexpr float kPi = 3.14159265358979f;

using Buffer = std::vector<float>;

// Samples in `seconds` of sound.
size_t Frames(double seconds);
// Seconds at sample `i`.
inline float TimeAt(size_t i) {
  return static_cast<float>(i) / kSampleRate;
}

// White noise in [-1, 1] from a seed: the same seed gives the same noise.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  float Next();
  // Uniform in [0, 1).
  float Uniform();

 private:
  uint32_t state_;
};

// A resonant state-variable filter (Simper's trapezoidal form): stable while its cutoff moves every sample.
class Filter {
 public:
  struct Out {
    float lowpass, bandpass, highpass;
  };
  // `cutoff` in Hz, kept below the Nyquist frequency; `q` above 0 (0.707 is flat, higher rings).
  void Set(float cutoff, float q);
  Out Process(float in);

 private:
  float g_ = 0, k_ = 1.4f, a1_ = 0, a2_ = 0, a3_ = 0;
  float ic1_ = 0, ic2_ = 0;
};

// A phase accumulator: Sine, Saw and Triangle advance it by `frequency` (Hz) and return the wave at the new phase.
// The saw is smoothed near its jump (PolyBLEP), so that bright tones do not alias.
class Oscillator {
 public:
  explicit Oscillator(float phase = 0) : phase_(phase) {}
  float Sine(float frequency);
  float Saw(float frequency);
  float Triangle(float frequency);

 private:
  float Advance(float frequency);
  float phase_;  // [0, 1)
};

// Linear rise over `attack`, exponential fall with time constant `decay` afterwards; `t` in seconds.
float Strike(float t, float attack, float decay);
// 0 → 1 over `attack`, 1 until `length − release`, then → 0 at `length`; raised-cosine edges.
float Swell(float t, float attack, float release, float length);
// Raised-cosine fade of the first and last `seconds` of `buffer`, so no sound starts or ends with a click.
void FadeEnds(Buffer& buffer, float seconds = 0.004f);
// Scales `buffer` so that its largest magnitude is `peak`; silence stays silence.
void Normalize(Buffer& buffer, float peak);
// Adds `source` × `gain` into `target` from sample `offset` on, growing `target` when needed.
void MixInto(Buffer& target, const Buffer& source, size_t offset, float gain = 1);
// A small room: Schroeder reverb (four combs, two all-passes), `wet` share added to the dry sound; the buffer grows by
// `tail` seconds for the echo to die away.
void Reverb(Buffer& buffer, float wet, float roomSize, float tail);
// Makes `buffer` loop without a seam: its last `overlap` seconds are cross-faded into its first and then removed.
void MakeLoop(Buffer& buffer, float overlap);

// Equal-tempered pitch: MIDI note 69 is 440 Hz.
float NoteHz(float note);

}  // namespace app::synth
