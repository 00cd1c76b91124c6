/*
 * Turns an instrument choice, a pitch and a key-hold time into mono samples. RenderNote converts
 * the pitch to hertz, puts a floor under the hold time and dispatches to the function for that
 * sound. Each function sizes its buffer up front, as hold time plus a tail for pitched sounds or
 * from the drum's own length, then fills it sample by sample. Oscillator, filter and decay state
 * lives in locals, so nothing carries over between notes except the caller's random generator,
 * which the noisy sounds advance.
 */
#include "platform/audio/synth/instruments.h"

#include <algorithm>

namespace qf::synth {
namespace {

// At least one sample, so a zero or negative length can't give an empty buffer or wrap to a huge
// size_t.
Buffer Alloc(float seconds) { return Buffer(static_cast<size_t>(std::max(1, Samples(seconds))), 0.0f); }
float T(size_t i) { return static_cast<float>(i) / kRate; }

// Held note with a release: level at time t for a key held `gate` seconds.
float Gate(float t, float gate, float attack, float release) {
  const float a = std::min(1.0f, t / attack);
  // The release starts from the level the attack had reached, so a short note doesn't jump: with a
  // 0.04 s attack and a 0.01 s gate it falls from 0.25. `release` is a time constant, not a
  // duration; the buffer's end cuts off what is left.
  return t < gate ? a : std::min(1.0f, gate / attack) * std::exp(-(t - gate) / release);
}

// exp(-t / tau) one sample at a time, by repeated multiplication.
class Decay {
 public:
  explicit Decay(float tau) : k_(std::exp(-1.0f / (tau * kRate))) {}
  // Returns the level before stepping it, so the first call gives exactly 1. Time advances only
  // through calls, so it must be called once per sample.
  float Next() {
    const float v = v_;
    v_ *= k_;
    return v;
  }

 private:
  float k_, v_ = 1.0f;
};

float Vibrato(float t, float delay, float depthSemis, float hz) {
  // No vibrato until `delay`, then it fades in over 0.2 s.
  const float ramp = std::clamp((t - delay) / 0.2f, 0.0f, 1.0f);
  // The result multiplies a frequency; a depth of 0.15 semitones peaks at about 1.0087.
  return std::exp2(ramp * depthSemis * std::sin(kTwoPi * hz * t) / 12.0f);
}

Buffer EPiano(float hz, float gate, float vel) {
  Buffer b = Alloc(gate + 0.6f);
  Osc car, mod, car2;
  Decay bright(0.22f), body(1.6f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    // Velocity sets brightness, not level: at full velocity the index falls from 2.25 towards 0.25
    // as the note rings.
    const float index = (1.6f * vel + 0.4f) * bright.Next() + 0.25f;
    // Scaling by hz keeps the timbre the same across pitches. While the index is above 1, hz + m
    // dips below zero, so the oscillator has to accept negative frequencies.
    const float m = mod.Sine(hz) * index * hz;
    const float v = 0.7f * car.Sine(hz + m) + 0.3f * car2.Sine(hz * 1.003f + m * 0.5f);
    b[i] = v * body.Next() * Gate(t, gate, 0.002f, 0.12f);
  }
  return b;
}

Buffer Vibes(float hz, float gate, float vel) {
  Buffer b = Alloc(gate + 1.2f);
  Osc p1, p2, p3, trem;
  Decay d1(1.4f), d2(0.22f), d3(0.05f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    const float tremolo = 1.0f - 0.22f * (0.5f + 0.5f * trem.Sine(5.2f));
    // Only the upper partials follow velocity, and they die sooner than the fundamental, so soft
    // notes sound duller rather than just quieter.
    const float v = p1.Sine(hz) * d1.Next() + 0.22f * vel * p2.Sine(hz * 4.0f) * d2.Next() +
                    0.06f * vel * p3.Sine(hz * 10.0f) * d3.Next();
    b[i] = v * tremolo * Gate(t, gate, 0.0015f, 0.3f);
  }
  return b;
}

Buffer Flute(float hz, float gate, float vel, Rng& rng) {
  Buffer b = Alloc(gate + 0.25f);
  Osc o1, o2, o3;
  Biquad breath;
  breath.Bandpass(hz * 2.0f, 2.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    const float f = hz * Vibrato(t, 0.18f, 0.15f, 5.0f);
    const float tone = o1.Sine(f) + 0.18f * o2.Sine(f * 2) + 0.05f * o3.Sine(f * 3);
    // Breath noise starts at 0.75 and settles to 0.25 within a few 50 ms time constants, giving
    // the note a puff at its onset.
    const float air = breath.Process(rng.Bipolar()) * (0.25f + 0.5f * std::exp(-t / 0.05f));
    b[i] = (tone + air) * Gate(t, gate, 0.04f, 0.08f);
  }
  return b;
}

Buffer ChipLead(float hz, float gate, float width, float cutoff) {
  Buffer b = Alloc(gate + 0.3f);
  Osc o;
  Biquad lp;
  lp.Lowpass(cutoff, 0.7f);
  const Adsr env{0.004f, 0.09f, 0.65f, 0.07f};
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    b[i] = lp.Process(o.Pulse(hz * Vibrato(t, 0.14f, 0.14f, 5.6f), width)) * env.At(t, gate);
  }
  return b;
}

Buffer Ocarina(float hz, float gate) {
  Buffer b = Alloc(gate + 0.3f);
  Osc tri, pul;
  Biquad lp;
  lp.Lowpass(3000, 0.7f);
  const Adsr env{0.015f, 0.1f, 0.75f, 0.08f};
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    const float f = hz * Vibrato(t, 0.15f, 0.18f, 5.3f);
    b[i] = (0.8f * tri.Triangle(f) + 0.25f * lp.Process(pul.Pulse(f, 0.125f))) * env.At(t, gate);
  }
  return b;
}

Buffer ChipStab(float hz, float gate) {
  Buffer b = Alloc(gate + 0.2f);
  Osc o;
  Biquad lp;
  lp.Lowpass(1500, 0.8f);
  const Adsr env{0.003f, 0.12f, 0.3f, 0.05f};
  for (size_t i = 0; i < b.size(); ++i) b[i] = lp.Process(o.Pulse(hz, 0.5f)) * env.At(T(i), gate);
  return b;
}

Buffer Pad(float hz, float gate) {
  Buffer b = Alloc(gate + 0.6f);
  Osc a, c;
  Biquad lp;
  lp.Lowpass(1100, 0.6f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    const float w = 0.5f + 0.15f * std::sin(kTwoPi * 0.7f * t);
    // The widths mirror each other, swinging between 0.35 and 0.65, and the 0.4% detune adds slow
    // beating, about 1.8 Hz at 440 Hz.
    b[i] = lp.Process(0.5f * a.Pulse(hz * 0.998f, w) + 0.5f * c.Pulse(hz * 1.002f, 1.0f - w)) * Gate(t, gate, 0.12f, 0.3f);
  }
  return b;
}

// Karplus-Strong: a burst of soft noise circulating in a damped delay line tuned to the pitch.
Buffer Pluck(float hz, float gate, float vel, Rng& rng) {
  Buffer b = Alloc(gate + 0.8f);
  const float period = kRate / hz;
  const size_t n = std::max<size_t>(2, static_cast<size_t>(period));
  const float frac = period - n;
  std::vector<float> line(n + 1);
  OnePole soft;
  soft.Lowpass(hz * 6.0f);
  // Velocity scales the initial burst; the loop below is linear, so the whole note scales with it.
  for (auto& v : line) v = soft.Low(rng.Bipolar()) * vel;
  size_t pos = 0;
  float prev = 0;
  const float decay = 0.996f;
  for (size_t i = 0; i < b.size(); ++i) {
    const size_t next = (pos + 1) % line.size();
    const float cur = line[pos];
    const float out = cur * (1 - frac) + line[next] * frac;
    // Averaging neighbours dulls the highs on each trip round the line, and the factor below 1
    // makes the rest fade. Higher notes have shorter lines, so they die sooner.
    line[pos] = decay * 0.5f * (cur + prev);
    // Taken from cur because line[pos] has just been overwritten.
    prev = cur;
    pos = next;
    b[i] = out * Gate(T(i), gate, 0.001f, 0.15f);
  }
  return b;
}

Buffer UprightBass(float hz, float gate, float vel) {
  Buffer b = Alloc(gate + 0.2f);
  Osc s1, s2, tr;
  Biquad lp;
  lp.Lowpass(900, 0.7f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    // Boosts the onset to 1.6 times, ahead of the low-pass filter.
    const float thump = 1.0f + 0.6f * std::exp(-t / 0.03f);
    const float v = s1.Sine(hz) + 0.3f * s2.Sine(hz * 2) * std::exp(-t / 0.2f) + 0.12f * tr.Triangle(hz);
    b[i] = lp.Process(v * thump) * std::exp(-t / 0.6f) * Gate(t, gate, 0.006f, 0.05f) * (0.7f + 0.3f * vel);
  }
  return b;
}

Buffer ChipBass(float hz, float gate) {
  Buffer b = Alloc(gate + 0.15f);
  Osc tri, sq;
  Biquad lp;
  lp.Lowpass(700, 0.7f);
  const Adsr env{0.003f, 0.12f, 0.7f, 0.04f};
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    b[i] = (tri.Triangle(hz) + 0.3f * lp.Process(sq.Pulse(hz, 0.5f))) * env.At(t, gate);
  }
  return b;
}

Buffer Kick(float vel, float tau, float punch, Rng& rng) {
  Buffer b = Alloc(0.45f);
  double phase = 0;
  Biquad lp;
  lp.Lowpass(3000, 0.7f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    const float hz = 48.0f + punch * std::exp(-t / 0.028f);
    // The pitch is moving, so phase is summed per sample; sin(2π · hz · t) would give the wrong
    // sweep. With a punch of 120 it drops from 168 Hz towards 48 Hz.
    phase += hz / kRate;
    const float body = std::sin(kTwoPi * static_cast<float>(phase)) * std::exp(-t / tau);
    const float click = lp.Process(rng.Bipolar()) * std::exp(-t / 0.002f) * 0.3f;
    // The ramp starts at zero and reaches full level at sample 20, which avoids a step at the
    // onset.
    b[i] = (body + click) * vel * std::min(1.0f, i / 20.0f);
  }
  return b;
}

Buffer Snare(float vel, Rng& rng) {
  Buffer b = Alloc(0.3f);
  Osc tone;
  Biquad bp, hp;
  bp.Bandpass(2000, 0.7f);
  hp.Highpass(900, 0.7f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    const float body = tone.Sine(185.0f + 40.0f * std::exp(-t / 0.01f)) * std::exp(-t / 0.05f) * 0.55f;
    const float rattle = hp.Process(bp.Process(rng.Bipolar()) * 1.4f) * std::exp(-t / 0.085f);
    b[i] = (body + rattle) * vel * std::min(1.0f, i / 10.0f);
  }
  return b;
}

Buffer Rim(float vel, Rng& rng) {
  Buffer b = Alloc(0.12f);
  Osc a, c;
  Biquad hp;
  hp.Highpass(2500, 0.7f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    b[i] = (0.6f * a.Sine(1750) * std::exp(-t / 0.012f) + 0.4f * c.Sine(520) * std::exp(-t / 0.018f) +
            0.5f * hp.Process(rng.Bipolar()) * std::exp(-t / 0.003f)) *
           vel * std::min(1.0f, i / 8.0f);
  }
  return b;
}

Buffer Hat(float vel, float tau, Rng& rng) {
  // Seven time constants bring the level below 0.1% before the buffer ends: 0.154 s for the closed
  // hat, 0.77 s for the open one.
  Buffer b = Alloc(tau * 7.0f);
  Biquad hp, bp;
  hp.Highpass(7000, 0.7f);
  bp.Bandpass(10000, 1.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    // One draw feeds both filters, so they shape the same noise.
    const float n = rng.Bipolar();
    b[i] = (hp.Process(n) * 0.6f + bp.Process(n) * 0.6f) * std::exp(-t / tau) * vel * std::min(1.0f, i / 6.0f);
  }
  return b;
}

Buffer Shaker(float vel, Rng& rng) {
  Buffer b = Alloc(0.12f);
  Biquad bp;
  bp.Bandpass(6500, 1.5f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    // Both halves meet at 1 after 8 ms, so the peak has no jump.
    const float env = t < 0.008f ? t / 0.008f : std::exp(-(t - 0.008f) / 0.025f);
    b[i] = bp.Process(rng.Bipolar()) * env * vel;
  }
  return b;
}

// Six detuned square waves through a high band: the classic drum-machine metal.
Buffer Ride(float vel, Rng& rng) {
  Buffer b = Alloc(1.0f);
  static constexpr float kHz[6] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
  Osc o[6];
  Biquad bp, hp;
  bp.Bandpass(8000, 0.8f);
  hp.Highpass(5000, 0.7f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = T(i);
    float m = 0;
    for (int k = 0; k < 6; ++k) m += o[k].Pulse(kHz[k] * 1.7f, 0.5f);
    const float v = hp.Process(bp.Process(m * 0.15f + rng.Bipolar() * 0.05f));
    // A quick ping over a longer wash; the two weights add up to 1 at the onset.
    b[i] = v * (0.35f * std::exp(-t / 0.35f) + 0.65f * std::exp(-t / 0.04f)) * vel;
  }
  return b;
}

}  // namespace

// When mixing pitched notes, music.cpp also applies velocity as a gain, so several voices here use
// it only for tone or don't take it.
Buffer RenderNote(Instrument instrument, float midi, float seconds, float velocity, Rng& rng) {
  const float hz = MidiToHz(midi);
  const float gate = std::max(seconds, 0.01f);
  switch (instrument) {
    case Instrument::EPiano: return EPiano(hz, gate, velocity);
    case Instrument::Vibes: return Vibes(hz, gate, velocity);
    case Instrument::Flute: return Flute(hz, gate, velocity, rng);
    case Instrument::Pulse: return ChipLead(hz, gate, 0.25f, 4500);
    case Instrument::Square: return ChipLead(hz, gate, 0.5f, 2600);
    case Instrument::Ocarina: return Ocarina(hz, gate);
    case Instrument::ChipStab: return ChipStab(hz, gate);
    case Instrument::Pad: return Pad(hz, gate);
    case Instrument::Pluck: return Pluck(hz, gate, velocity, rng);
    case Instrument::UprightBass: return UprightBass(hz, gate, velocity);
    case Instrument::ChipBass: return ChipBass(hz, gate);
    case Instrument::Kick: return Kick(velocity, 0.17f, 120.0f, rng);
    case Instrument::SoftKick: return Kick(velocity, 0.12f, 70.0f, rng);
    case Instrument::Snare: return Snare(velocity, rng);
    case Instrument::Rim: return Rim(velocity, rng);
    case Instrument::HatClosed: return Hat(velocity, 0.022f, rng);
    case Instrument::HatOpen: return Hat(velocity, 0.11f, rng);
    case Instrument::Shaker: return Shaker(velocity, rng);
    case Instrument::Ride: return Ride(velocity, rng);
  }
  // Reached only for a value outside the enum; the caller then gets an empty buffer.
  return {};
}

}  // namespace qf::synth
