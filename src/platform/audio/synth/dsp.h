// Building blocks of the synthesiser: a seeded noise source, band-limited oscillators,
// envelopes, biquad filters, a feedback delay and a Freeverb-style reverb, plus buffer helpers
// (mixing, peak normalising, DC removal). Everything is deterministic for a given seed, so the
// same build always renders the same sounds. All processing is in float at kRate.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace qf::synth {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

inline float MidiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }
inline float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
inline int Samples(float seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// xorshift32: cheap, seedable, good enough for noise and musical choices.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {
    for (int i = 0; i < 4; ++i) Next();
  }
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float Uniform() { return (Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float Bipolar() { return Uniform() * 2.0f - 1.0f; }              // [-1, 1)
  float Range(float a, float b) { return a + (b - a) * Uniform(); }
  int Int(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<uint32_t>(n)) : 0; }
  bool Chance(float p) { return Uniform() < p; }

 private:
  uint32_t s_;
};

// Phase-accumulating oscillator; saw and pulse are corrected with polyBLEP against aliasing.
class Osc {
 public:
  explicit Osc(float phase = 0.0f) : phase_(phase) {}
  float Sine(float hz) { return std::sin(kTwoPi * Advance(hz)); }
  float Saw(float hz);
  float Pulse(float hz, float width = 0.5f);
  float Triangle(float hz);
  float phase() const { return static_cast<float>(phase_); }

 private:
  float Advance(float hz);
  double phase_;
  double dt_ = 0.0;
};

// Attack, decay to sustain, release after gate; all times in seconds.
struct Adsr {
  float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.1f;
  float At(float t, float gate) const;
  float Length(float gate) const { return gate + release * 5.0f; }
};

// RBJ biquad (transposed direct form II).
class Biquad {
 public:
  void Lowpass(float hz, float q);
  void Highpass(float hz, float q);
  void Bandpass(float hz, float q);  // 0 dB peak gain
  void Peak(float hz, float q, float gainDb);
  float Process(float x) {
    const float y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  void Set(float b0, float b1, float b2, float a0, float a1, float a2);
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

class OnePole {
 public:
  void Lowpass(float hz) { a_ = std::exp(-kTwoPi * hz / kRate); }
  float Low(float x) { return z_ = x + a_ * (z_ - x); }
  float High(float x) { return x - Low(x); }

 private:
  float a_ = 0.0f, z_ = 0.0f;
};

// Feedback delay with a damped loop.
class Delay {
 public:
  Delay(float seconds, float feedback, float damping);
  float Process(float x);  // returns the wet signal only

 private:
  std::vector<float> line_;
  size_t pos_ = 0;
  float feedback_;
  OnePole damp_;
};

// Freeverb: eight damped combs and four allpasses per side, the right side spread apart.
class Reverb {
 public:
  Reverb(float roomSize, float damping, float width = 1.0f);
  // Adds the reverberated (wet) signal of in to outL/outR.
  void Process(const float* inL, const float* inR, float* outL, float* outR, size_t frames, float wet);

 private:
  struct Comb {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0;
    float Process(float x, float feedback, float damp);
  };
  struct Allpass {
    std::vector<float> buf;
    size_t pos = 0;
    float Process(float x);
  };
  Comb combL_[8], combR_[8];
  Allpass apL_[4], apR_[4];
  float feedback_, damp_, width_;
};

// Buffers. Stereo buffers are interleaved L R.
using Buffer = std::vector<float>;

// Adds src (mono) into a stereo buffer at frame offset with gain and pan (-1 left .. 1 right).
void MixPanned(Buffer& stereo, const Buffer& mono, long offset, float gain, float pan);
// Adds src into dst (same channel layout) at sample offset.
void MixInto(Buffer& dst, const Buffer& src, long offset, float gain);
float Peak(const Buffer& b);
void NormalizePeak(Buffer& b, float peakDb);
void RemoveDc(Buffer& b, int channels);
void FadeEdges(Buffer& b, int channels, float inSeconds, float outSeconds);
// Folds everything past loopFrames back onto the start, so ringing notes continue over the loop.
void FoldTail(Buffer& b, int channels, size_t loopFrames);
// Soft saturation that leaves small signals alone.
inline float SoftClip(float x) { return std::tanh(x); }

}  // namespace qf::synth
