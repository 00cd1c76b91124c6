/*
 * Generates and shapes the synthesiser's samples. Oscillators, filters, delay and reverb keep
 * state from one call to the next, so samples must be fed in order and separate signals need
 * separate objects. The free functions work on whole buffers in place and count positions in
 * frames or in single samples, which differ for stereo.
 */
#include "platform/audio/synth/dsp.h"

#include <algorithm>

namespace qf::synth {
namespace {
// Correction for the samples on both sides of a jump, with t the phase since the jump and dt the
// step per sample. At t = 0 it is -1, which puts Saw at the midpoint 0 instead of -1. With dt = 0
// neither branch is taken, so nothing divides by zero.
float PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return static_cast<float>(t + t - t * t - 1.0);
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return static_cast<float>(t * t + t + t + 1.0);
  }
  return 0.0f;
}
}  // namespace

// Returns the phase before the step and leaves dt_ for PolyBlep, so callers run it first. 441 Hz
// gives a step of 0.01; the clamp stops at half the sample rate.
float Osc::Advance(float hz) {
  const double p = phase_;
  dt_ = std::clamp(static_cast<double>(hz) / kRate, 0.0, 0.5);
  phase_ += dt_;
  if (phase_ >= 1.0) phase_ -= std::floor(phase_);
  return static_cast<float>(p);
}

float Osc::Saw(float hz) {
  const double p = Advance(hz);
  return static_cast<float>(2.0 * p - 1.0) - PolyBlep(p, dt_);
}

float Osc::Pulse(float hz, float width) {
  const double p = Advance(hz);
  float v = p < width ? 1.0f : -1.0f;
  v += PolyBlep(p, dt_);
  // Phase since the falling edge at width: with width 0.25 and p 0.1 it is -0.15, wrapped to 0.85.
  double q = p - width;
  if (q < 0) q += 1.0;
  v -= PolyBlep(q, dt_);
  return v;
}

float Osc::Triangle(float hz) {
  // Its harmonics fall as 1/n^2, so the plain shape aliases too little to hear.
  const double p = Advance(hz);
  return static_cast<float>(4.0 * std::fabs(p - 0.5) - 1.0);
}

float Adsr::At(float t, float gate) const {
  auto held = [this](float x) {
    if (x < 0) return 0.0f;
    if (x < attack) return x / attack;
    x -= attack;
    if (x < decay) return 1.0f - (1.0f - sustain) * (x / decay);
    return sustain;
  };
  if (t < gate) return held(t);
  // Release starts from the level reached at the gate, so a note cut off in its attack does not
  // jump: attack 0.1 and gate 0.05 release from 0.5.
  return held(gate) * std::exp(-(t - gate) / std::max(release, 1e-4f));
}

// Dividing by a0 here spares Process the division. z1_ and z2_ are left alone, so a running filter
// can be retuned.
void Biquad::Set(float b0, float b1, float b2, float a0, float a1, float a2) {
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

void Biquad::Lowpass(float hz, float q) {
  // The clamp keeps the cutoff between 10 Hz and 19845 Hz, below half the sample rate; q must not
  // be zero.
  const float w = kTwoPi * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
  Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::Highpass(float hz, float q) {
  const float w = kTwoPi * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
  Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::Bandpass(float hz, float q) {
  const float w = kTwoPi * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
  Set(a, 0, -a, 1 + a, -2 * c, 1 - a);
}

void Biquad::Peak(float hz, float q, float gainDb) {
  // A is the square root of the gain at the centre, where the numerator and denominator each
  // contribute it once: +6 dB gives about 1.41, squared about 2.
  const float A = std::pow(10.0f, gainDb / 40.0f);
  const float w = kTwoPi * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
  Set(1 + a * A, -2 * c, 1 - a * A, 1 + a / A, -2 * c, 1 - a / A);
}

Delay::Delay(float seconds, float feedback, float damping)
    : line_(static_cast<size_t>(std::max(1, Samples(seconds)))), feedback_(feedback) {
  damp_.Lowpass(damping);
}

float Delay::Process(float x) {
  const float out = line_[pos_];
  line_[pos_] = x + damp_.Low(out) * feedback_;
  pos_ = (pos_ + 1) % line_.size();
  return out;
}

float Reverb::Comb::Process(float x, float feedback, float damp) {
  const float out = buf[pos];
  store = out * (1 - damp) + store * damp;
  buf[pos] = x + store * feedback;
  if (++pos >= buf.size()) pos = 0;
  return out;
}

float Reverb::Allpass::Process(float x) {
  const float b = buf[pos];
  buf[pos] = x + b * 0.5f;
  if (++pos >= buf.size()) pos = 0;
  return b - x;
}

// A roomSize from 0 to 1 gives a feedback of 0.7 to 0.98, below 1 so that the tail dies away. The
// right lines are 23 samples longer, which makes the sides differ although both get the same
// input.
Reverb::Reverb(float roomSize, float damping, float width)
    : feedback_(roomSize * 0.28f + 0.7f), damp_(damping * 0.4f), width_(width) {
  static constexpr int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr int kAll[4] = {556, 441, 341, 225};
  constexpr int kSpread = 23;
  for (int i = 0; i < 8; ++i) {
    combL_[i].buf.assign(kComb[i], 0.0f);
    combR_[i].buf.assign(kComb[i] + kSpread, 0.0f);
  }
  for (int i = 0; i < 4; ++i) {
    apL_[i].buf.assign(kAll[i], 0.0f);
    apR_[i].buf.assign(kAll[i] + kSpread, 0.0f);
  }
}

void Reverb::Process(const float* inL, const float* inR, float* outL, float* outR, size_t frames, float wet) {
  // Width 1 keeps the sides apart (wet1 = wet, wet2 = 0); width 0 gives both outputs half of each
  // side, which is mono.
  const float wet1 = wet * (width_ / 2 + 0.5f), wet2 = wet * ((1 - width_) / 2);
  for (size_t i = 0; i < frames; ++i) {
    const float in = (inL[i] + inR[i]) * 0.015f;
    float l = 0, r = 0;
    for (int c = 0; c < 8; ++c) {
      l += combL_[c].Process(in, feedback_, damp_);
      r += combR_[c].Process(in, feedback_, damp_);
    }
    for (int a = 0; a < 4; ++a) {
      l = apL_[a].Process(l);
      r = apR_[a].Process(r);
    }
    outL[i] += l * wet1 + r * wet2;
    outR[i] += r * wet1 + l * wet2;
  }
}

void MixPanned(Buffer& stereo, const Buffer& mono, long offset, float gain, float pan) {
  // Equal-power pan, scaled by the root of 2 so that the centre leaves both sides at gain; hard
  // left gives 1.41 and 0 times gain.
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kPi / 4;
  const float gl = std::cos(angle) * gain * 1.4142f, gr = std::sin(angle) * gain * 1.4142f;
  const long frames = static_cast<long>(stereo.size() / 2);
  for (size_t i = 0; i < mono.size(); ++i) {
    const long f = offset + static_cast<long>(i);
    if (f < 0) continue;
    if (f >= frames) break;
    stereo[2 * f] += mono[i] * gl;
    stereo[2 * f + 1] += mono[i] * gr;
  }
}

// offset counts single samples: frame 100 of a stereo buffer is 200. Parts that fall outside dst
// are cut off.
void MixInto(Buffer& dst, const Buffer& src, long offset, float gain) {
  for (size_t i = 0; i < src.size(); ++i) {
    const long d = offset + static_cast<long>(i);
    if (d < 0) continue;
    if (d >= static_cast<long>(dst.size())) break;
    dst[d] += src[i] * gain;
  }
}

float Peak(const Buffer& b) {
  float p = 0;
  for (float v : b) p = std::max(p, std::fabs(v));
  return p;
}

void NormalizePeak(Buffer& b, float peakDb) {
  const float p = Peak(b);
  if (p <= 1e-9f) return;
  const float g = DbToGain(peakDb) / p;
  for (float& v : b) v *= g;
}

void RemoveDc(Buffer& b, int channels) {
  const size_t frames = b.size() / channels;
  if (frames == 0) return;
  for (int c = 0; c < channels; ++c) {
    double sum = 0;
    for (size_t i = 0; i < frames; ++i) sum += b[i * channels + c];
    const float mean = static_cast<float>(sum / frames);
    for (size_t i = 0; i < frames; ++i) b[i * channels + c] -= mean;
  }
}

void FadeEdges(Buffer& b, int channels, float inSeconds, float outSeconds) {
  const size_t frames = b.size() / channels;
  const size_t fin = std::min(frames, static_cast<size_t>(Samples(inSeconds)));
  const size_t fout = std::min(frames, static_cast<size_t>(Samples(outSeconds)));
  // Linear ramps: a fade-in of 4 frames multiplies by 0, 0.25, 0.5 and 0.75. Where the two fades
  // overlap, both factors apply.
  for (size_t i = 0; i < fin; ++i)
    for (int c = 0; c < channels; ++c) b[i * channels + c] *= static_cast<float>(i) / fin;
  for (size_t i = 0; i < fout; ++i)
    for (int c = 0; c < channels; ++c) b[(frames - 1 - i) * channels + c] *= static_cast<float>(i) / fout;
}

void FoldTail(Buffer& b, int channels, size_t loopFrames) {
  const size_t loop = loopFrames * channels;
  // A tail longer than the loop wraps more than once: with loop 100, sample 250 lands on 50.
  // loopFrames must not be zero when b holds samples; a shorter b is padded with silence.
  for (size_t i = loop; i < b.size(); ++i) b[(i - loop) % loop] += b[i];
  b.resize(loop);
}

}  // namespace qf::synth
