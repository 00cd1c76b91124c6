/*
 * Builds short sounds by adding layers into a zeroed buffer: damped sines, bursts of filtered
 * noise and gliding oscillator tones. Reverb, where a recipe uses it, comes after the layers, and
 * any edge fade after the reverb, because a tail is cut off at the buffer's end. A recipe that
 * draws random numbers seeds its own generator with a fixed value, so its result does not depend
 * on what was rendered before. Gains inside a recipe matter relative to each other; the final
 * level is set later from the peakDb returned with the samples.
 */
#include "platform/audio/synth/sound_fx.h"

#include <algorithm>

namespace qf::synth {
namespace {

// Stereo holds two floats per frame, interleaved: frame i has left at 2 * i and right at 2 * i +
// 1, and the frame count is size() / 2.
Buffer Mono(float seconds) { return Buffer(static_cast<size_t>(Samples(seconds)), 0.0f); }
Buffer Stereo(float seconds) { return Buffer(static_cast<size_t>(Samples(seconds)) * 2, 0.0f); }

// A damped sine: one resonance of a struck object. Half a millisecond of attack avoids a click.
void Mode(Buffer& b, float start, float hz, float amp, float tau, float phase = 0.0f) {
  const long s0 = Samples(start);
  // After seven time constants the sine is down to e^-7, about 0.0009 of its start, so stopping
  // there leaves no audible step.
  const int n = Samples(tau * 7.0f);
  for (int i = 0; i < n; ++i) {
    const long idx = s0 + i;
    // Samples before the buffer are skipped and those past its end dropped, so a mode may overhang
    // either edge.
    if (idx < 0) continue;
    if (idx >= static_cast<long>(b.size())) break;
    const float t = static_cast<float>(i) / kRate;
    b[idx] += amp * std::exp(-t / tau) * std::sin(kTwoPi * hz * t + phase) * std::min(1.0f, i / 22.0f);
  }
}

// Filtered noise with a linear attack and an exponential decay.
void NoiseBurst(Buffer& b, Rng& rng, float start, float amp, float attack, float tau, Biquad filter) {
  // The filter is taken by value, so each burst runs its own copy, while rng is shared and moves
  // on. A burst cut by the buffer's end draws fewer numbers, so changing a buffer's length can
  // alter the random values that come after it.
  const long s0 = Samples(start);
  const int n = Samples(attack + tau * 7.0f);
  for (int i = 0; i < n; ++i) {
    const long idx = s0 + i;
    if (idx >= static_cast<long>(b.size())) break;
    const float t = static_cast<float>(i) / kRate;
    // With attack 0 the first branch is never taken, so nothing is divided by zero.
    const float env = t < attack ? t / attack : std::exp(-(t - attack) / tau);
    // The filter also runs for samples that fall before the buffer, so its state is right when the
    // first stored one is reached.
    const float v = filter.Process(rng.Bipolar()) * env * amp;
    if (idx >= 0) b[idx] += v;
  }
}

// A Q of 0.707 is the Butterworth value: flat below the cutoff, with no resonant peak.
Biquad Lp(float hz, float q = 0.707f) {
  Biquad f;
  f.Lowpass(hz, q);
  return f;
}
Biquad Hp(float hz, float q = 0.707f) {
  Biquad f;
  f.Highpass(hz, q);
  return f;
}
Biquad Bp(float hz, float q) {
  Biquad f;
  f.Bandpass(hz, q);
  return f;
}

// Feeds the same signal to both reverb inputs and adds the average of the two outputs on top of
// the dry sound. The buffer does not grow, so a recipe must leave silence at its end for the tail
// to ring in.
void ReverbMono(Buffer& b, float room, float damp, float wet) {
  Buffer l(b.size(), 0.0f), r(b.size(), 0.0f);
  Reverb rv(room, damp, 1.0f);
  rv.Process(b.data(), b.data(), l.data(), r.data(), b.size(), wet);
  for (size_t i = 0; i < b.size(); ++i) b[i] += 0.5f * (l[i] + r[i]);
}

void ReverbStereo(Buffer& st, float room, float damp, float wet) {
  // The reverb takes one array per channel, so the interleaved frames are split first and the wet
  // signal is added back frame by frame.
  const size_t n = st.size() / 2;
  Buffer inL(n), inR(n), l(n, 0.0f), r(n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    inL[i] = st[2 * i];
    inR[i] = st[2 * i + 1];
  }
  Reverb rv(room, damp, 1.0f);
  rv.Process(inL.data(), inR.data(), l.data(), r.data(), n, wet);
  for (size_t i = 0; i < n; ++i) {
    st[2 * i] += l[i];
    st[2 * i + 1] += r[i];
  }
}

// A tone with a pitch glide from hz0 to hz1 (exponential) over the note, shaped by an ADSR.
enum class Wave { Sine, Triangle, Saw, Pulse25, Square };
// The buffer's length comes from env.Length(gate). The glide works on the ratio hz1 / hz0, so both
// must be above zero; it moves evenly in pitch and stays at hz1 once the gate has passed. From
// 1400 to 330 Hz, the halfway point is sqrt(1400 * 330), about 680 Hz.
Buffer Tone(Wave w, float hz0, float hz1, float gate, Adsr env, float vibratoDepth = 0.0f, float vibratoHz = 5.5f,
            float lowpassHz = 0.0f) {
  Buffer b = Mono(env.Length(gate));
  Osc o;
  // A lowpassHz of 0 means no audible filtering: the filter still runs, but at 18 kHz.
  Biquad lp = Lp(lowpassHz > 0 ? lowpassHz : 18000.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float k = std::min(1.0f, t / std::max(gate, 1e-3f));
    float hz = hz0 * std::pow(hz1 / hz0, k);
    // vibratoDepth is in semitones and fades in over the first quarter second. A depth of 0.25
    // bends the pitch by at most 2^(0.25 / 12), about 1.5 percent.
    const float vib = std::min(1.0f, t / 0.25f) * vibratoDepth;
    hz *= std::exp2(vib * std::sin(kTwoPi * vibratoHz * t) / 12.0f);
    float v = 0;
    switch (w) {
      case Wave::Sine: v = o.Sine(hz); break;
      case Wave::Triangle: v = o.Triangle(hz); break;
      case Wave::Saw: v = o.Saw(hz); break;
      case Wave::Pulse25: v = o.Pulse(hz, 0.25f); break;
      case Wave::Square: v = o.Pulse(hz, 0.5f); break;
    }
    b[i] = lp.Process(v) * env.At(t, gate);
  }
  return b;
}

}  // namespace

Rendered Hit() {
  Rng rng(11);
  Buffer b = Mono(0.45f);
  NoiseBurst(b, rng, 0.0f, 0.7f, 0.0003f, 0.0016f, Hp(2800));
  // The four mode frequencies are not whole multiples of one another, which makes the ring sound
  // struck rather than sung. The higher a mode, the sooner it dies: tau is 0.05 s at 930 Hz and
  // 0.011 s at 4730 Hz.
  Mode(b, 0.0f, 1850, 0.45f, 0.032f, 0.3f);
  Mode(b, 0.0f, 3120, 0.28f, 0.019f, 1.1f);
  Mode(b, 0.0f, 4730, 0.14f, 0.011f, 2.0f);
  Mode(b, 0.0f, 930, 0.32f, 0.05f, 0.7f);
  // Body: a short low thump falling in pitch, felt more than heard.
  double phase = 0;
  // b[i] is not bounds-checked here, so this length must stay within the buffer's 0.45 s.
  for (int i = 0; i < Samples(0.2f); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The pitch starts at 270 Hz and is near 188 Hz after 12 ms. Because it changes, the phase is
    // summed step by step; sin(2 pi hz t) with a moving hz would give the wrong pitch.
    const float hz = 140.0f + 130.0f * std::exp(-t / 0.012f);
    phase += hz / kRate;
    b[i] += 0.5f * std::exp(-t / 0.038f) * std::sin(kTwoPi * static_cast<float>(phase)) * std::min(1.0f, i / 30.0f);
  }
  ReverbMono(b, 0.25f, 0.6f, 0.12f);
  return {std::move(b), 1, -1.5f};
}

Rendered Bounce() {
  Rng rng(12);
  Buffer b = Mono(0.35f);
  NoiseBurst(b, rng, 0.0f, 0.35f, 0.0005f, 0.003f, Lp(2200));
  Mode(b, 0.0f, 620, 0.32f, 0.026f);
  Mode(b, 0.0f, 1310, 0.14f, 0.012f, 0.5f);
  double phase = 0;
  for (int i = 0; i < Samples(0.3f); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The same falling thump as in Hit but lower, 168 Hz down to 88 Hz, and louder against its
    // modes.
    const float hz = 88.0f + 80.0f * std::exp(-t / 0.02f);
    phase += hz / kRate;
    b[i] += 0.9f * std::exp(-t / 0.05f) * std::sin(kTwoPi * static_cast<float>(phase)) * std::min(1.0f, i / 40.0f);
  }
  ReverbMono(b, 0.2f, 0.7f, 0.08f);
  return {std::move(b), 1, -2.0f};
}

Rendered Drop() {
  Rng rng(13);
  Buffer b = Mono(1.0f);
  // The ball bounces inside the cup: each impact sooner and softer than the last.
  float t = 0.0f, gap = 0.11f, amp = 1.0f;
  // Impacts land at 0, 0.11, 0.189, 0.246, 0.287 and 0.317 s, the last at 0.68^5, about 0.15 of
  // the first level. The loop leaves t near 0.338 s, where the settling thud is placed.
  for (int k = 0; k < 6; ++k) {
    // Each impact shifts the cup's pitch by up to 5 percent, so the repeats do not sound like
    // copies.
    const float f0 = 540.0f * rng.Range(0.95f, 1.05f);
    static constexpr float kRatio[4] = {1.0f, 2.32f, 4.25f, 6.8f};
    static constexpr float kAmp[4] = {1.0f, 0.6f, 0.35f, 0.2f};
    static constexpr float kTau[4] = {0.06f, 0.035f, 0.02f, 0.012f};
    for (int m = 0; m < 4; ++m) Mode(b, t, f0 * kRatio[m], 0.35f * amp * kAmp[m], kTau[m], rng.Range(0, kTwoPi));
    Mode(b, t, 2600.0f * rng.Range(0.9f, 1.1f), 0.25f * amp, 0.007f);
    NoiseBurst(b, rng, t, 0.3f * amp, 0.0003f, 0.002f, Hp(1500));
    t += gap;
    gap *= 0.72f;
    amp *= 0.68f;
  }
  // Settling against the bottom.
  Mode(b, t + 0.01f, 175, 0.35f, 0.05f);
  Mode(b, t + 0.01f, 540, 0.08f, 0.03f);
  ReverbMono(b, 0.4f, 0.5f, 0.2f);
  return {std::move(b), 1, -1.5f};
}

Rendered Applause() {
  Rng rng(14);
  const float len = 2.7f;
  Buffer st = Stereo(len);
  // The hold ends at 1.3 s and the level reaches zero at len - 0.25 = 2.45 s, passing one half at
  // 1.875 s. The max keeps claps after that silent instead of growing again with inverted sign.
  auto crowd = [len](float t) {  // the crowd's overall level: quick start, hold, die away
    if (t < 0.15f) return t / 0.15f;
    if (t < 1.3f) return 1.0f;
    return std::max(0.0f, 1.0f - (t - 1.3f) / (len - 0.25f - 1.3f));
  };
  // Each pass is one person with a fixed tempo, hand tone, place and loudness, who stops at a time
  // of their own, so the applause thins out as well as fading.
  for (int c = 0; c < 30; ++c) {
    const float rate = rng.Range(3.6f, 6.2f);
    const float center = rng.Range(900.0f, 2600.0f), q = rng.Range(1.1f, 2.0f);
    const float pan = rng.Range(-0.85f, 0.85f), loud = rng.Range(0.45f, 1.0f);
    const float stop = rng.Range(1.5f, len - 0.2f);
    // The step is jittered anew for each clap: at a rate of 4 the gaps lie between 0.2125 and
    // 0.2875 s, which keeps the crowd from falling into a beat.
    for (float t = rng.Range(0.0f, 0.22f); t < stop; t += (1.0f / rate) * rng.Range(0.85f, 1.15f)) {
      Buffer clap = Mono(0.07f);
      NoiseBurst(clap, rng, 0.0f, loud * crowd(t), 0.0006f, rng.Range(0.005f, 0.011f), Bp(center, q));
      MixPanned(st, clap, Samples(t), 0.55f, pan);
    }
  }
  // A cheer: two formant bands of noise swelling and fading, like a distant "aah".
  for (int side = 0; side < 2; ++side) {
    // The two sides use their own noise and slightly different bands, which spreads the cheer
    // across the stereo field.
    Biquad f1 = Bp(side ? 720.0f : 680.0f, 2.5f), f2 = Bp(side ? 1180.0f : 1120.0f, 3.0f);
    Biquad lp = Lp(3000);
    for (size_t i = 0; i < st.size() / 2; ++i) {
      const float t = static_cast<float>(i) / kRate;
      // Both halves equal 1 at 0.7 s, so the swell passes into the decay without a jump.
      float env = t < 0.7f ? std::sin(t / 0.7f * kPi / 2) : std::exp(-(t - 0.7f) / 0.55f);
      // Adding side shifts the right channel's wobble by one radian, so the two sides do not pulse
      // together.
      env *= 1.0f + 0.25f * std::sin(kTwoPi * 2.3f * t + side);
      const float n = rng.Bipolar();
      st[2 * i + side] += lp.Process(f1.Process(n) * 0.9f + f2.Process(n) * 0.6f) * env * 0.3f;
    }
  }
  ReverbStereo(st, 0.6f, 0.5f, 0.22f);
  // The cheer and the reverb are still sounding at the buffer's end, so this fade has to follow
  // both.
  FadeEdges(st, 2, 0.002f, 0.25f);
  return {std::move(st), 2, -1.5f};
}

Rendered Fall() {
  Rng rng(15);
  const float splashAt = 1.0f;
  Buffer b = Mono(1.9f);
  // Air rushing past, the band sliding down.
  Biquad bp;
  for (int i = 0; i < Samples(splashAt + 0.05f); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Coefficients are renewed every 32 samples to save work; i = 0 passes the test, so the filter
    // is set before its first use. The band falls evenly in pitch, through about 877 Hz at half
    // time.
    if (i % 32 == 0) bp.Bandpass(2200.0f * std::pow(350.0f / 2200.0f, t / splashAt), 1.4f);
    // The air fades out from 0.95 to 1.05 s and is still at half level when the splash starts, so
    // the two overlap.
    const float env = std::min(1.0f, t / 0.15f) * std::clamp((splashAt + 0.05f - t) / 0.1f, 0.0f, 1.0f);
    b[i] += bp.Process(rng.Bipolar()) * env * 0.55f;
  }
  // Cartoon slide whistle.
  Buffer whistle = Tone(Wave::Sine, 1400, 330, splashAt - 0.05f, Adsr{0.05f, 0.1f, 0.9f, 0.03f}, 0.25f, 7.0f);
  // The whistle's gate closes 0.05 s before the splash, which leaves room for its 0.03 s release.
  MixInto(b, whistle, 0, 0.28f);
  // Splash: a noise burst closing down, a low plunk and scattered droplets.
  Biquad lp;
  const long s0 = Samples(splashAt);
  for (int i = 0; i < Samples(0.8f) && s0 + i < static_cast<long>(b.size()); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The cutoff reaches 700 Hz after half a second and the min holds it there while the noise
    // dies away.
    if (i % 32 == 0) lp.Lowpass(6000.0f * std::pow(700.0f / 6000.0f, std::min(1.0f, t / 0.5f)), 0.9f);
    const float env = std::min(1.0f, t / 0.003f) * std::exp(-t / 0.17f);
    b[s0 + i] += lp.Process(rng.Bipolar()) * env * 0.9f;
  }
  Mode(b, splashAt, 95, 0.5f, 0.07f);
  for (int k = 0; k < 14; ++k) {
    // The product of two uniform numbers leans towards zero, a quarter on average, so droplets
    // crowd just after the splash and thin out later.
    const float at = splashAt + 0.02f + rng.Uniform() * rng.Uniform() * 0.55f;
    const float f = rng.Range(700.0f, 2200.0f), a = rng.Range(0.08f, 0.22f);
    const long start = Samples(at);
    double phase = 0;
    for (int i = 0; i < Samples(0.09f) && start + i < static_cast<long>(b.size()); ++i) {
      const float t = static_cast<float>(i) / kRate;
      // Each droplet chirps upward by 60 percent within 30 ms: 1000 Hz becomes 1600 Hz.
      phase += f * (1.0f + 0.6f * std::min(1.0f, t / 0.03f)) / kRate;
      b[start + i] += a * std::exp(-t / 0.022f) * std::sin(kTwoPi * static_cast<float>(phase)) * std::min(1.0f, i / 30.0f);
    }
  }
  ReverbMono(b, 0.45f, 0.5f, 0.15f);
  return {std::move(b), 1, -1.5f};
}

Rendered Click() {
  Rng rng(16);
  Buffer b = Mono(0.1f);
  NoiseBurst(b, rng, 0.0f, 0.3f, 0.0002f, 0.0009f, Hp(3000));
  // No reverb here, which keeps the click dry. The lower mode would last 0.126 s and is cut at 0.1
  // s; the closing fade in FinishEffect smooths that edge.
  Mode(b, 0.0f, 2200, 0.5f, 0.011f);
  Mode(b, 0.0f, 1100, 0.4f, 0.018f, 0.4f);
  return {std::move(b), 1, -3.0f};
}

Rendered Coin() {
  Buffer b = Mono(0.9f);
  // Notes are added into b, so they may overlap: the first releases until about 0.082 s while the
  // second enters at 0.075 s, leaving no gap.
  auto note = [&b](float at, float hz, float gate, float release) {
    Osc sq, s1, s2;
    Biquad lp = Lp(6000);
    const Adsr env{0.002f, 0.05f, 0.75f, release};
    const long s0 = Samples(at);
    for (int i = 0; i < Samples(env.Length(gate)) && s0 + i < static_cast<long>(b.size()); ++i) {
      const float t = static_cast<float>(i) / kRate;
      // The partial at 2.76 times the pitch is no harmonic of it, which gives the metallic edge.
      const float v = 0.3f * lp.Process(sq.Pulse(hz, 0.5f)) + 0.6f * s1.Sine(hz) + 0.12f * s2.Sine(hz * 2.76f);
      b[s0 + i] += v * env.At(t, gate);
    }
  };
  note(0.0f, 987.77f, 0.07f, 0.012f);   // B5
  note(0.075f, 1318.5f, 0.05f, 0.22f);  // E6
  ReverbMono(b, 0.35f, 0.4f, 0.12f);
  return {std::move(b), 1, -2.0f};
}

Rendered Booster() {
  Rng rng(17);
  Buffer b = Mono(0.8f);
  Osc a, c;
  Biquad lp, bp;
  const float sweep = 0.45f;
  const Adsr env{0.01f, 0.05f, 0.9f, 0.08f};
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float k = std::min(1.0f, t / sweep);
    // The smoothstep k * k * (3 - 2 * k) makes the sweep ease in and out: about 239 Hz at a
    // quarter of the way and 445 Hz at half.
    const float hz = 180.0f * std::pow(1100.0f / 180.0f, k * k * (3 - 2 * k));
    if (i % 32 == 0) {
      lp.Lowpass(600.0f * std::pow(10.0f, k), 3.5f);
      bp.Bandpass(800.0f * std::pow(6.0f, k), 1.2f);
    }
    // The second saw is 0.4 percent sharp, so the pair beats slowly, faster as the pitch climbs.
    const float tone = lp.Process(0.5f * a.Saw(hz) + 0.5f * c.Saw(hz * 1.004f));
    const float air = bp.Process(rng.Bipolar());
    b[i] = (0.55f * tone + 0.35f * air) * env.At(t, sweep);
  }
  ReverbMono(b, 0.3f, 0.5f, 0.1f);
  return {std::move(b), 1, -2.0f};
}

Rendered Portal() {
  const float len = 1.4f;
  Buffer st = Stereo(len);
  Osc car, mod, car2;
  const Adsr env{0.08f, 0.2f, 0.8f, 0.25f};
  const float gate = 0.85f;
  for (size_t i = 0; i < st.size() / 2; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The pitch climbs 1.6 octaves, from 300 to about 909 Hz, and holds once the gate is over.
    const float rise = 300.0f * std::pow(2.0f, 1.6f * std::min(t, gate) / gate);
    const float wob = 1.0f + 0.03f * std::sin(kTwoPi * 9.0f * t);
    const float hz = rise * wob;
    const float index = 2.2f * std::exp(-t / 0.6f) + 0.4f;
    // Frequency modulation: m is an offset in Hz, scaled by hz so the timbre does not thin out as
    // the pitch rises. The index starts at 2.6, so hz + m can drop below zero and Sine has to
    // accept a negative frequency.
    const float m = mod.Sine(hz * 1.41f) * index * hz;
    const float v = 0.6f * car.Sine(hz + m) + 0.3f * car2.Sine(hz * 2.0f + m * 0.5f);
    const float e = env.At(t, gate) * 0.5f;
    const float pan = std::sin(kTwoPi * 2.5f * t);
    // The side gains swing between 0.5 and 1 in opposition and always sum to 1.5, so neither side
    // falls silent.
    st[2 * i] += v * e * (0.75f - 0.25f * pan);
    st[2 * i + 1] += v * e * (0.75f + 0.25f * pan);
  }
  ReverbStereo(st, 0.7f, 0.3f, 0.35f);
  FadeEdges(st, 2, 0.002f, 0.2f);
  return {std::move(st), 2, -2.0f};
}

Rendered Glass() {
  Rng rng(18);
  Buffer st = Stereo(1.5f);
  Buffer crack = Mono(0.2f);
  NoiseBurst(crack, rng, 0.0f, 1.0f, 0.0004f, 0.012f, Hp(2500));
  Mode(crack, 0.0f, 90, 0.3f, 0.03f);
  MixPanned(st, crack, 0, 0.8f, 0.0f);
  for (int k = 0; k < 42; ++k) {
    // Turns a uniform number into an exponentially distributed delay: most shards come early, with
    // a few stragglers. A draw of 0.5 gives about 0.087 s. The factor 0.999 keeps the logarithm's
    // argument above zero.
    float at = 0.004f - std::log(1.0f - rng.Uniform() * 0.999f) * 0.12f;
    at = std::min(at, 0.9f);
    const float f = rng.Range(2500.0f, 8000.0f), a = rng.Range(0.1f, 0.4f) * std::exp(-at / 0.4f);
    Buffer shard = Mono(0.6f);
    Mode(shard, 0.0f, f, a, rng.Range(0.03f, 0.12f), rng.Range(0, kTwoPi));
    Mode(shard, 0.0f, f * rng.Range(1.5f, 2.7f), a * 0.5f, rng.Range(0.02f, 0.06f));
    NoiseBurst(shard, rng, 0.0f, a * 0.5f, 0.0002f, 0.001f, Hp(4000));
    MixPanned(st, shard, Samples(at), 1.0f, rng.Range(-0.8f, 0.8f));
  }
  ReverbStereo(st, 0.5f, 0.4f, 0.25f);
  FadeEdges(st, 2, 0.0f, 0.15f);
  return {std::move(st), 2, -1.5f};
}

Rendered Whoosh() {
  Rng rng(19);
  const float len = 0.6f;
  Buffer b = Mono(len);
  Biquad bp, bp2;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float k = t / len;
    if (i % 32 == 0) {
      // The band rises from 450 to 2475 Hz at about 0.25 s and returns. The loudness below peaks
      // slightly earlier, near 0.22 s, and is zero at the start and close to zero at the end, so
      // no edge fade is needed here.
      const float hz = 450.0f * std::pow(5.5f, std::sin(kPi * std::pow(k, 0.8f)));
      bp.Bandpass(hz, 1.8f);
      bp2.Bandpass(hz * 1.9f, 2.5f);
    }
    const float env = std::pow(std::sin(kPi * std::pow(k, 0.7f)), 2.0f);
    const float n = rng.Bipolar();
    b[i] = (bp.Process(n) + 0.4f * bp2.Process(n)) * env;
  }
  return {std::move(b), 1, -3.0f};
}

namespace {
Rendered Beep(float hz, float gate, float release, float peakDb) {
  Buffer b = Tone(Wave::Sine, hz, hz, gate, Adsr{0.003f, 0.04f, 0.8f, release});
  // The filtered square adds a few harmonics to the sine. It shares gate and release with it, so
  // both layers end together.
  Buffer edge = Tone(Wave::Square, hz, hz, gate, Adsr{0.003f, 0.04f, 0.6f, release}, 0.0f, 5.5f, 3000.0f);
  MixInto(b, edge, 0, 0.12f);
  ReverbMono(b, 0.3f, 0.5f, 0.08f);
  return {std::move(b), 1, peakDb};
}
}  // namespace

Rendered Countdown() { return Beep(880.0f, 0.12f, 0.04f, -3.0f); }
Rendered CountdownGo() { return Beep(1760.0f, 0.32f, 0.12f, -3.0f); }

Rendered Win() {
  const float len = 2.2f;
  Buffer st = Stereo(len);
  // G4 C5 E5 G5 run up to a held C6 over a C major chord.
  static constexpr float kRun[4] = {67, 72, 76, 79};
  // Notes start 0.1 s apart but last 0.13 s with their release, so the run is joined up; its fifth
  // step is the held note at 0.4 s.
  for (int i = 0; i < 4; ++i) {
    Buffer n = Tone(Wave::Pulse25, MidiToHz(kRun[i]), MidiToHz(kRun[i]), 0.08f, Adsr{0.004f, 0.05f, 0.7f, 0.05f},
                    0.0f, 5.5f, 5000.0f);
    MixPanned(st, n, Samples(i * 0.1f), 0.3f, -0.15f);
  }
  const float at = 0.4f;
  Buffer top = Tone(Wave::Pulse25, MidiToHz(84), MidiToHz(84), 0.8f, Adsr{0.005f, 0.1f, 0.75f, 0.3f}, 0.2f, 5.8f,
                    5000.0f);
  MixPanned(st, top, Samples(at), 0.3f, -0.15f);
  static constexpr float kChord[4] = {60, 64, 67, 72};
  for (int i = 0; i < 4; ++i) {
    Buffer c = Tone(Wave::Saw, MidiToHz(kChord[i]), MidiToHz(kChord[i]), 0.9f, Adsr{0.01f, 0.3f, 0.5f, 0.35f}, 0.0f,
                    5.5f, 2200.0f);
    MixPanned(st, c, Samples(at), 0.12f, (i - 1.5f) * 0.3f);
  }
  Buffer bass = Tone(Wave::Triangle, MidiToHz(48), MidiToHz(48), 0.9f, Adsr{0.005f, 0.2f, 0.7f, 0.3f});
  MixPanned(st, bass, Samples(at), 0.45f, 0.0f);
  // Sparkle: a quick high arpeggio over the held note.
  static constexpr float kSparkle[6] = {91, 88, 84, 91, 96, 100};
  for (int i = 0; i < 6; ++i) {
    Buffer s = Tone(Wave::Sine, MidiToHz(kSparkle[i]), MidiToHz(kSparkle[i]), 0.03f, Adsr{0.002f, 0.02f, 0.5f, 0.12f});
    MixPanned(st, s, Samples(at + 0.15f + i * 0.06f), 0.12f, i % 2 ? 0.6f : -0.6f);
  }
  ReverbStereo(st, 0.55f, 0.4f, 0.25f);
  FadeEdges(st, 2, 0.0f, 0.2f);
  return {std::move(st), 2, -1.5f};
}

Rendered Lose() {
  const float len = 2.4f;
  Buffer st = Stereo(len);
  // Four falling notes; the last one wobbles and sinks.
  static constexpr float kNotes[4] = {55, 54, 53, 52};
  float at = 0.0f;
  for (int k = 0; k < 4; ++k) {
    const bool last = k == 3;
    const float gate = last ? 0.95f : 0.26f;
    const float hz0 = MidiToHz(kNotes[k]), hz1 = last ? MidiToHz(kNotes[k] - 1.5f) : hz0;
    Buffer n = Mono(gate + 0.4f);
    Osc o, sub;
    Biquad lp;
    const Adsr env{0.03f, 0.08f, 0.85f, 0.12f};
    for (size_t i = 0; i < n.size(); ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float k01 = std::min(1.0f, t / gate);
      // Squaring k01 delays the sinking: halfway through the last note it has dropped only a
      // quarter of its 1.5 semitones. For the other notes hz1 equals hz0 and the factor is 1.
      float hz = hz0 * std::pow(hz1 / hz0, k01 * k01);
      if (last) hz *= std::exp2(0.35f * std::min(1.0f, t / 0.2f) * std::sin(kTwoPi * 5.0f * t) / 12.0f);
      // The "wah": the filter opens at the start of each note, then closes.
      const float open = std::min(1.0f, t / 0.06f) * std::exp(-t / (last ? 0.5f : 0.2f));
      // The cutoff peaks 0.06 s into a note, near 1460 Hz, or 1680 Hz for the last one, which
      // closes more slowly.
      if (i % 32 == 0) lp.Lowpass(350.0f + 1500.0f * open, 2.0f);
      n[i] = (lp.Process(o.Saw(hz)) + 0.35f * sub.Sine(hz)) * env.At(t, gate);
    }
    MixPanned(st, n, Samples(at), 0.5f, 0.0f);
    // Steps of 0.34 s are shorter than a note's 0.26 s gate plus 0.12 s release, so neighbours
    // overlap slightly.
    at += 0.34f;
  }
  ReverbStereo(st, 0.5f, 0.5f, 0.18f);
  FadeEdges(st, 2, 0.0f, 0.2f);
  return {std::move(st), 2, -2.0f};
}

}  // namespace qf::synth
