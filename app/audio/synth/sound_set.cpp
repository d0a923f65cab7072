#include "app/audio/synth/sound_set.hpp"

#include <algorithm>
#include <cmath>

#include "app/audio/wav_writer.hpp"

namespace app::synth {
namespace {

// Filtered noise whose band sweeps from `from` to `to` Hz: the body of a whoosh.
Buffer Whoosh(float seconds, float from, float to, float attack, float release, uint32_t seed) {
  Buffer out(Frames(seconds));
  Noise noise(seed);
  Filter band, body;
  Oscillator air;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeAt(i);
    const float x = t / seconds;
    const float cutoff = from * std::pow(to / from, x * x * (3 - 2 * x));
    band.Set(cutoff, 1.6f);
    body.Set(cutoff * 0.5f, 0.9f);
    const float n = noise.Next();
    const float sound = band.Process(n).bandpass + 0.5f * body.Process(n).lowpass;
    // A faint breathy tone that follows the sweep gives the ghost a voice in the air.
    const float tone = 0.08f * air.Sine(cutoff * 0.25f);
    out[i] = (sound + tone) * Swell(t, attack, release, seconds);
  }
  Reverb(out, 0.25f, 0.5f, 0.35f);
  FadeEnds(out);
  Normalize(out, 0.55f);
  return out;
}

Buffer PossessionWhoosh() {
  return Whoosh(0.7f, 350, 2600, 0.5f, 0.15f, 11);
}

Buffer UnpossessionWhoosh() {
  return Whoosh(0.7f, 2600, 300, 0.08f, 0.5f, 12);
}

// A knock on wood: a bright tick over a short hollow tone.
void Knock(Buffer& out, size_t at, float pitch, float gain, Noise& noise) {
  Buffer knock(Frames(0.06));
  Filter band;
  band.Set(pitch * 6, 3);
  Oscillator hollow;
  for (size_t i = 0; i < knock.size(); ++i) {
    const float t = TimeAt(i);
    knock[i] = band.Process(noise.Next()).bandpass * Strike(t, 0.0005f, 0.006f) +
               0.6f * hollow.Sine(pitch) * Strike(t, 0.001f, 0.018f);
  }
  MixInto(out, knock, at, gain);
}

Buffer Rattle() {
  Buffer out(Frames(0.9));
  Noise noise(21);
  // Knocks about every 38 ms with a little jitter, louder in the middle of the shake.
  for (float t = 0.01f; t < 0.8f; t += 0.03f + 0.016f * noise.Uniform()) {
    const float loud = std::sin(kPi * std::min(t / 0.8f, 1.0f));
    Knock(out, Frames(t), 220 + 160 * noise.Uniform(), 0.3f + 0.7f * loud, noise);
  }
  Reverb(out, 0.2f, 0.4f, 0.2f);
  FadeEnds(out);
  Normalize(out, 0.6f);
  return out;
}

// Formants of an open "aah", as band centres in Hz and their gains.
constexpr float kFormants[][2] = {{800, 1.0f}, {1150, 0.6f}, {2900, 0.25f}};

Buffer Fright() {
  const float seconds = 1.3f;
  Buffer out(Frames(seconds));
  Oscillator voice, vibrato;
  Noise breath(31);
  Filter formants[3];
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeAt(i);
    const float x = t / seconds;
    // The pitch leaps up as the person gasps and keeps rising into the scream, wavering more as it goes.
    const float pitch = 260 + 420 * (1 - std::exp(-4 * x)) + 60 * x;
    const float wobble = 1 + (0.01f + 0.03f * x) * vibrato.Sine(5.5f + 2 * x);
    const float source = voice.Saw(pitch * wobble) + 0.25f * breath.Next();
    float sound = 0;
    for (int f = 0; f < 3; ++f) {
      formants[f].Set(kFormants[f][0] * (1 + 0.15f * x), 6);
      sound += kFormants[f][1] * formants[f].Process(source).bandpass;
    }
    out[i] = sound * Swell(t, 0.06f, 0.45f, seconds);
  }
  Reverb(out, 0.3f, 0.6f, 0.4f);
  FadeEnds(out);
  Normalize(out, 0.7f);
  return out;
}

// A soft step on a wooden floor: a low thud and the scuff of the sole.
Buffer Footstep(float thud, uint32_t seed) {
  const float seconds = 0.22f;
  Buffer out(Frames(seconds));
  Noise noise(seed);
  Filter low, scuff;
  low.Set(420, 0.8f);
  scuff.Set(2200, 1.2f);
  Oscillator body;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeAt(i);
    const float n = noise.Next();
    out[i] = 0.9f * low.Process(n).lowpass * Strike(t, 0.002f, 0.03f) +
             0.5f * body.Sine(thud * (1 - 0.3f * t)) * Strike(t, 0.003f, 0.04f) +
             0.12f * scuff.Process(n).bandpass * Strike(t - 0.02f, 0.02f, 0.04f);
  }
  FadeEnds(out);
  Normalize(out, 0.5f);
  return out;
}

Buffer FootstepLeft() {
  return Footstep(95, 41);
}

Buffer FootstepRight() {
  return Footstep(82, 42);
}

// A hinge's stick and slip: pulses whose rate wanders, rung through the door's wooden resonances.
Buffer DoorCreak() {
  const float seconds = 1.1f;
  Buffer out(Frames(seconds));
  Noise noise(51);
  Filter bodies[3];
  constexpr float kBodies[][2] = {{620, 1.0f}, {1130, 0.7f}, {1870, 0.45f}};
  for (int b = 0; b < 3; ++b) bodies[b].Set(kBodies[b][0], 12);
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeAt(i);
    const float rate = 38 + 30 * std::sin(kPi * t / seconds) + 14 * std::sin(2 * kPi * 2.3f * t);
    phase += rate / kSampleRate;
    float pulse = 0;
    if (phase >= 1) {
      phase -= 1;
      pulse = 1 + 0.4f * noise.Next();
    }
    const float excitation = pulse + 0.02f * noise.Next();
    float sound = 0;
    for (int b = 0; b < 3; ++b) sound += kBodies[b][1] * bodies[b].Process(excitation).bandpass;
    out[i] = sound * Swell(t, 0.12f, 0.3f, seconds);
  }
  Reverb(out, 0.25f, 0.5f, 0.3f);
  FadeEnds(out);
  Normalize(out, 0.5f);
  return out;
}

Buffer WireSpark() {
  const float seconds = 0.55f;
  Buffer out(Frames(seconds));
  Noise noise(61);
  Filter hiss, crackle;
  hiss.Set(5000, 0.7f);
  crackle.Set(3200, 2);
  Oscillator buzz;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeAt(i);
    // Crackles come thick at the cut and thin out.
    const float density = 0.02f * std::exp(-t / 0.15f);
    const float pop = noise.Uniform() < density ? noise.Next() * 4 : 0;
    out[i] = 0.6f * hiss.Process(noise.Next()).highpass * Strike(t, 0.001f, 0.06f) + crackle.Process(pop).bandpass +
             0.25f * buzz.Saw(120) * Strike(t, 0.002f, 0.09f);
  }
  FadeEnds(out);
  Normalize(out, 0.55f);
  return out;
}

// A metal plate sliding in its rails, ending in a clunk.
Buffer Slide(float from, float to, uint32_t seed) {
  const float seconds = 0.65f, slide = 0.45f;
  Buffer out(Frames(seconds));
  Noise noise(seed);
  Filter rail, thud;
  thud.Set(180, 0.9f);
  Oscillator ring1, ring2, low;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeAt(i);
    rail.Set(from + (to - from) * std::min(t / slide, 1.0f), 4);
    const float n = noise.Next();
    const float clunk = t - slide;
    out[i] = 0.5f * rail.Process(n).bandpass * Swell(t, 0.05f, 0.1f, slide) +
             (0.9f * thud.Process(n).lowpass + 0.6f * low.Sine(70)) * Strike(clunk, 0.002f, 0.04f) +
             (0.12f * ring1.Sine(423) + 0.08f * ring2.Sine(1131)) * Strike(clunk, 0.002f, 0.12f);
  }
  Reverb(out, 0.2f, 0.4f, 0.25f);
  FadeEnds(out);
  Normalize(out, 0.5f);
  return out;
}

Buffer ShieldOpen() {
  return Slide(1800, 3600, 71);
}

Buffer ShieldClose() {
  return Slide(3600, 1600, 72);
}

// A soft scrub back and forth, four strokes in half a second; loops without a seam. The game sets its loudness
// from the brush's speed.
Buffer MirrorRub() {
  const float loop = 0.5f, overlap = 0.05f;
  Buffer out(Frames(loop + overlap));
  Noise noise(81);
  Filter band;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeAt(i);
    const float stroke = 0.5f - 0.5f * std::cos(2 * kPi * 8 * t);
    band.Set(1300 + 700 * stroke, 1.1f);
    out[i] = band.Process(noise.Next()).bandpass * (0.35f + 0.65f * stroke);
  }
  MakeLoop(out, overlap);
  Normalize(out, 0.4f);
  return out;
}

// A bell: a few inharmonic partials, each dying at its own rate.
void Bell(Buffer& out, size_t at, float pitch, float gain) {
  Buffer bell(Frames(1.4));
  constexpr float kPartials[][3] = {{1, 1, 0.9f}, {2.76f, 0.4f, 0.35f}, {5.4f, 0.2f, 0.15f}, {0.5f, 0.25f, 1.2f}};
  for (const auto& partial : kPartials) {
    Oscillator tone;
    for (size_t i = 0; i < bell.size(); ++i)
      bell[i] += partial[1] * tone.Sine(pitch * partial[0]) * Strike(TimeAt(i), 0.002f, partial[2]);
  }
  MixInto(out, bell, at, gain);
}

Buffer MirrorChime() {
  Buffer out(Frames(0.2));
  Bell(out, 0, NoteHz(84), 0.8f);             // C6
  Bell(out, Frames(0.09), NoteHz(88), 0.7f);  // E6
  Bell(out, Frames(0.18), NoteHz(91), 0.7f);  // G6
  Bell(out, Frames(0.27), NoteHz(96), 0.6f);  // C7
  Reverb(out, 0.35f, 0.7f, 0.5f);
  FadeEnds(out, 0.02f);
  Normalize(out, 0.55f);
  return out;
}

// A bright, buzzing tone for stabs and jingles: a saw through a lowpass that closes as the note dies.
Buffer Tone(float pitch, float seconds, float attack, float decay, float brightness) {
  Buffer out(Frames(seconds));
  Oscillator a, b(0.3f);
  Filter filter;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeAt(i);
    const float env = Strike(t, attack, decay) * Swell(t, 0.001f, 0.05f, seconds);
    filter.Set(pitch * (1.5f + brightness * env), 0.8f);
    out[i] = filter.Process(0.5f * (a.Saw(pitch) + b.Saw(pitch * 1.004f))).lowpass * env;
  }
  return out;
}

Buffer GhostCaught() {
  Buffer out;
  // A clash of a low note, its tritone and a high minor ninth: unmistakably bad news.
  for (float note : {46.0f, 52.0f, 59.0f, 71.0f}) MixInto(out, Tone(NoteHz(note), 1.2f, 0.01f, 0.35f, 10), 0, 0.3f);
  Noise noise(91);
  Filter screech;
  screech.Set(3000, 4);
  for (size_t i = 0; i < Frames(0.5); ++i)
    out[i] += 0.15f * screech.Process(noise.Next()).bandpass * Strike(TimeAt(i), 0.005f, 0.12f);
  Reverb(out, 0.35f, 0.7f, 0.5f);
  FadeEnds(out, 0.01f);
  Normalize(out, 0.7f);
  return out;
}

Buffer WinJingle() {
  Buffer out;
  // Up the major chord, then the chord itself held.
  const float notes[] = {72, 76, 79, 84};
  for (int n = 0; n < 4; ++n) MixInto(out, Tone(NoteHz(notes[n]), 0.4f, 0.005f, 0.18f, 6), Frames(0.11 * n), 0.35f);
  for (float note : {72.0f, 76.0f, 79.0f, 84.0f})
    MixInto(out, Tone(NoteHz(note), 1.3f, 0.01f, 0.6f, 4), Frames(0.5), 0.2f);
  for (int n = 0; n < 4; ++n) Bell(out, Frames(0.11 * n), NoteHz(notes[n] + 12), 0.12f);
  Reverb(out, 0.3f, 0.6f, 0.5f);
  FadeEnds(out, 0.02f);
  Normalize(out, 0.6f);
  return out;
}

Buffer LoseSting() {
  Buffer out;
  // Three falling notes, the last one sagging in pitch as it dies.
  const float notes[] = {67, 63, 60};
  for (int n = 0; n < 3; ++n) MixInto(out, Tone(NoteHz(notes[n]), 0.45f, 0.01f, 0.2f, 3), Frames(0.28 * n), 0.4f);
  Buffer last(Frames(1.1));
  Oscillator saw, vibrato;
  Filter filter;
  for (size_t i = 0; i < last.size(); ++i) {
    const float t = TimeAt(i);
    const float pitch = NoteHz(55) * (1 - 0.06f * t) * (1 + 0.012f * vibrato.Sine(5));
    const float env = Swell(t, 0.02f, 0.5f, 1.1f);
    filter.Set(pitch * (1.5f + 3 * env), 0.8f);
    last[i] = filter.Process(saw.Saw(pitch)).lowpass * env;
  }
  MixInto(out, last, Frames(0.84), 0.45f);
  Reverb(out, 0.3f, 0.6f, 0.5f);
  FadeEnds(out, 0.02f);
  Normalize(out, 0.6f);
  return out;
}

Buffer UiClick() {
  Buffer out(Frames(0.05));
  Noise noise(101);
  Filter band;
  band.Set(3500, 2);
  Oscillator tick;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeAt(i);
    out[i] = 0.6f * tick.Sine(1800) * Strike(t, 0.0005f, 0.006f) +
             0.4f * band.Process(noise.Next()).bandpass * Strike(t, 0.0003f, 0.003f);
  }
  FadeEnds(out, 0.002f);
  Normalize(out, 0.35f);
  return out;
}

// A muffled tap on wood, for a tap that was heard but did nothing: quieter and duller than a button's click.
Buffer SoftClick() {
  Buffer out(Frames(0.06));
  Noise noise(131);
  Filter band;
  band.Set(900, 1.5f);
  Oscillator knock;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeAt(i);
    out[i] = 0.5f * knock.Sine(520) * Strike(t, 0.001f, 0.01f) +
             0.5f * band.Process(noise.Next()).bandpass * Strike(t, 0.0005f, 0.006f);
  }
  FadeEnds(out, 0.002f);
  Normalize(out, 0.22f);
  return out;
}

Buffer Coin() {
  const float seconds = 0.5f;
  Buffer out(Frames(seconds));
  // A few odd harmonics make a soft square, the classic coin. Phase accumulators keep the wave continuous where the
  // note changes, so the change makes no click.
  Oscillator first, third, fifth;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeAt(i);
    const float pitch = t < 0.07f ? NoteHz(83) : NoteHz(88);  // B5, then E6
    const float wave = first.Sine(pitch) + third.Sine(3 * pitch) / 3 + fifth.Sine(5 * pitch) / 5;
    out[i] = 0.25f * wave * (t < 0.07f ? 1.0f : Strike(t - 0.07f, 0.001f, 0.12f));
  }
  Reverb(out, 0.15f, 0.3f, 0.2f);
  FadeEnds(out);
  Normalize(out, 0.4f);
  return out;
}

// A night house, 8 s long and seamless: wind in the chimney, a clock ticking once a second, a low pad underneath.
Buffer Ambience() {
  const float loop = 8, overlap = 1;
  Buffer out(Frames(loop + overlap));
  Noise noise(111);
  Filter wind, gust;
  Oscillator pad1, pad2, pad3, swell;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeAt(i);
    // Every slow movement repeats within the loop, so the seam only has to hide the noise.
    const float blow = 0.5f + 0.3f * std::sin(2 * kPi * t / 8) + 0.2f * std::sin(2 * kPi * t / 2.667f + 1);
    wind.Set(280 + 420 * blow, 2.5f);
    gust.Set(900 + 500 * blow, 4);
    const float n = noise.Next();
    const float air = (0.7f * wind.Process(n).bandpass + 0.2f * gust.Process(n).bandpass) * (0.4f + 0.6f * blow);
    const float pad = (0.5f * pad1.Sine(NoteHz(33)) + 0.3f * pad2.Sine(NoteHz(40)) + 0.2f * pad3.Sine(NoteHz(45))) *
                      (0.75f + 0.25f * swell.Sine(0.25f));
    out[i] = 0.5f * air + 0.25f * pad;
  }
  Buffer ticks;
  for (int second = 0; second < static_cast<int>(loop + overlap); ++second) {
    Buffer tick(Frames(0.04));
    Filter wood;
    wood.Set(second % 2 ? 1900.0f : 2400.0f, 8);  // tick, tock
    Noise click(121);
    for (size_t i = 0; i < tick.size(); ++i)
      tick[i] = wood.Process(click.Next()).bandpass * Strike(TimeAt(i), 0.0005f, 0.006f);
    MixInto(ticks, tick, Frames(second + 0.25), 0.35f);
  }
  ticks.resize(out.size(), 0.0f);
  for (size_t i = 0; i < out.size(); ++i) out[i] += ticks[i];
  Reverb(out, 0.3f, 0.6f, 0);
  MakeLoop(out, overlap);
  Normalize(out, 0.22f);
  return out;
}

constexpr Recipe kSoundSet[] = {
    {"sounds/possession.wav", &PossessionWhoosh},
    {"sounds/unpossession.wav", &UnpossessionWhoosh},
    {"sounds/rattle.wav", &Rattle},
    {"sounds/fright.wav", &Fright},
    {"sounds/footstep_left.wav", &FootstepLeft},
    {"sounds/footstep_right.wav", &FootstepRight},
    {"sounds/door_creak.wav", &DoorCreak},
    {"sounds/wire_spark.wav", &WireSpark},
    {"sounds/shield_open.wav", &ShieldOpen},
    {"sounds/shield_close.wav", &ShieldClose},
    {"sounds/mirror_rub.wav", &MirrorRub},
    {"sounds/mirror_chime.wav", &MirrorChime},
    {"sounds/ghost_caught.wav", &GhostCaught},
    {"sounds/win_jingle.wav", &WinJingle},
    {"sounds/lose_sting.wav", &LoseSting},
    {"sounds/ui_click.wav", &UiClick},
    {"sounds/soft_click.wav", &SoftClick},
    {"sounds/coin.wav", &Coin},
    {"sounds/ambience.wav", &Ambience},
};

}  // namespace

std::span<const Recipe> SoundSet() {
  return kSoundSet;
}

std::string RenderFile(const Recipe& recipe) {
  const Buffer sound = recipe.render();
  std::vector<int16_t> pcm(sound.size());
  for (size_t i = 0; i < sound.size(); ++i) pcm[i] = ToPcm16(sound[i]);
  return WavBytes(1, kSampleRate, pcm);
}

}  // namespace app::synth
