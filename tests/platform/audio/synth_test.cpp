// The synthesised sounds and music: every sound the game names exists and is well levelled, and
// the music loops are long enough, never fall silent, and join seamlessly.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/audio/synth/synth.h"
#include "tests/platform/audio/audio_test_util.h"

using namespace qf;

namespace {

// Renders effects and music into memory and judges the samples by figures instead of by ear.
// Measure reduces a sound to peak, loudness and mean offset, and Seconds gives its length; effects
// and music are held to the same peak range. The plain Synth tests render what they need
// themselves, while the MusicTest cases share one map of tracks that is filled before the first of
// them runs and only read afterwards. The last test checks files written to disk instead.
struct Levels {
  float peakDb;
  float rmsDb;
  float dc;
};

// Takes the samples of both channels together, in decibels relative to 1.0: a peak of 0.5 gives
// about -6. The factor is 10 for the mean square and 20 for the peak because the square already
// doubles the logarithm. The floors turn silence into -180 instead of minus infinity, and an empty
// sound is divided by 1.
Levels Measure(const SynthSound& s) {
  double peak = 0, sq = 0, sum = 0;
  for (float v : s.samples) {
    peak = std::max(peak, static_cast<double>(std::fabs(v)));
    sq += v * v;
    sum += v;
  }
  const double n = std::max<size_t>(1, s.samples.size());
  return {static_cast<float>(20 * std::log10(std::max(peak, 1e-9))),
          static_cast<float>(10 * std::log10(std::max(sq / n, 1e-18))), static_cast<float>(sum / n)};
}

// Samples are interleaved, so the count is divided by the channels first: 88200 stereo samples at
// 44100 Hz are one second. The channel count must not be zero.
float Seconds(const SynthSound& s) { return static_cast<float>(s.samples.size() / s.channels) / s.sampleRate; }

}  // namespace

TEST(Synth, EverySoundTheGameUsesExists) {
  // The names are written out here instead of taken from EffectNames, so that an effect dropped
  // from the synth fails the test.
  for (const char* name : {"hit", "drop", "applause", "fall", "click", "coin", "booster", "portal", "glass", "bounce",
                           "whoosh", "countdown", "countdown_go", "win", "lose"})
    EXPECT_TRUE(Synth::HasEffect(name)) << name;
  SynthSound s;
  EXPECT_FALSE(Synth::RenderEffect("no-such-sound", &s));
  // The count itself is the first index past the end; together with -1 below it tests both bounds.
  EXPECT_FALSE(Synth::RenderMusic("menu", Synth::MusicCount("menu"), &s));
  EXPECT_FALSE(Synth::RenderMusic("menu", -1, &s));
  EXPECT_EQ(Synth::MusicCount("karaoke"), 0);
}

TEST(Synth, EffectsAreAudibleUnclippedAndCentred) {
  for (const std::string& name : Synth::EffectNames()) {
    SCOPED_TRACE(name);
    SynthSound s;
    ASSERT_TRUE(Synth::RenderEffect(name, &s));
    // Must stop the test on failure, because Seconds divides by the channel count.
    ASSERT_TRUE(s.channels == 1 || s.channels == 2);
    EXPECT_EQ(s.sampleRate, 44100);
    EXPECT_GT(Seconds(s), 0.05f);
    EXPECT_LT(Seconds(s), 3.5f);
    const Levels l = Measure(s);
    // The two limits put the highest sample between about 0.70 and 0.90 of full scale.
    EXPECT_LE(l.peakDb, -0.9f);
    EXPECT_GE(l.peakDb, -3.1f);
    EXPECT_GT(l.rmsDb, -30.0f) << "too quiet to hear next to the others";
    EXPECT_LT(std::fabs(l.dc), 1e-3f);
    // Checked separately because a NaN would not show in the peak: std::max keeps its first
    // argument when the comparison is false.
    for (float v : s.samples) ASSERT_TRUE(std::isfinite(v));
    // No click at either end.
    EXPECT_LT(std::fabs(s.samples.front()), 0.01f);
    EXPECT_LT(std::fabs(s.samples.back()), 0.01f);
  }
}

TEST(Synth, RenderingIsDeterministic) {
  SynthSound a, b;
  ASSERT_TRUE(Synth::RenderEffect("applause", &a));
  ASSERT_TRUE(Synth::RenderEffect("applause", &b));
  // Exact equality of floats, so any noise in the sound has to start from the same state on every
  // call.
  EXPECT_EQ(a.samples, b.samples);
}

// The test framework makes a new fixture object for each test, so the tracks must be static to be
// shared.
class MusicTest : public ::testing::Test {
 protected:
  // Rendering all tracks takes a few seconds; do it once for the suite.
  static void SetUpTestSuite() {
    tracks_ = new std::map<std::string, SynthSound>();
    for (const char* kind : {"menu", "course"})
      for (int i = 0; i < Synth::MusicCount(kind); ++i) {
        SynthSound s;
        // A track that fails to render is left out of the map, and the size check in
        // EnoughTracksOfTheRightLength then reports it.
        if (Synth::RenderMusic(kind, i, &s)) (*tracks_)[Synth::MusicName(kind, i)] = std::move(s);
      }
  }
  static void TearDownTestSuite() {
    delete tracks_;
    tracks_ = nullptr;
  }
  static std::map<std::string, SynthSound>* tracks_;
};
std::map<std::string, SynthSound>* MusicTest::tracks_ = nullptr;

TEST_F(MusicTest, EnoughTracksOfTheRightLength) {
  EXPECT_GE(Synth::MusicCount("menu"), 2);
  EXPECT_GE(Synth::MusicCount("course"), 3);
  EXPECT_EQ(tracks_->size(), static_cast<size_t>(Synth::MusicCount("menu") + Synth::MusicCount("course")));
  for (const auto& [name, s] : *tracks_) {
    SCOPED_TRACE(name);
    EXPECT_EQ(s.channels, 2);
    EXPECT_GE(Seconds(s), 15.0f);
    EXPECT_LE(Seconds(s), 40.0f);
    const Levels l = Measure(s);
    EXPECT_LE(l.peakDb, -0.9f);
    EXPECT_GE(l.peakDb, -3.1f);
    EXPECT_LT(std::fabs(l.dc), 1e-3f);
  }
}

TEST_F(MusicTest, NeverFallsSilentAndTracksDiffer) {
  std::vector<float> firstSeconds;
  for (const auto& [name, s] : *tracks_) {
    SCOPED_TRACE(name);
    const size_t window = 44100 * 2;  // half-second windows of stereo samples
    // Each window is 88200 interleaved samples, one second at 44.1 kHz, without overlap. A
    // remainder shorter than a window is not measured: of 15.5 seconds, the first 15 are.
    for (size_t start = 0; start + window <= s.samples.size(); start += window) {
      double sq = 0;
      for (size_t i = start; i < start + window; ++i) sq += s.samples[i] * s.samples[i];
      // The small addend keeps the logarithm finite for pure silence. The limit of -35 dB
      // corresponds to an RMS of about 0.018.
      EXPECT_GT(10 * std::log10(sq / window + 1e-18), -35.0) << "quiet at " << start / 88200.0 << " s";
    }
    // One sample per track is enough to tell them apart: index 44100 is the first channel of frame
    // 22050, half a second in.
    firstSeconds.push_back(s.samples[44100]);
  }
  for (size_t i = 1; i < firstSeconds.size(); ++i) EXPECT_NE(firstSeconds[i], firstSeconds[0]);
}

TEST_F(MusicTest, LoopsJoinWithoutAJump) {
  for (const auto& [name, s] : *tracks_) {
    SCOPED_TRACE(name);
    const size_t frames = s.samples.size() / 2;
    for (int c = 0; c < 2; ++c) {
      // The step from the last frame to the first must look like any other step in the track.
      double typical = 0;
      for (size_t i = 1; i < frames; ++i) typical += std::fabs(s.samples[2 * i + c] - s.samples[2 * (i - 1) + c]);
      typical /= frames - 1;
      const float seam = std::fabs(s.samples[c] - s.samples[2 * (frames - 1) + c]);
      // With an average step of 0.01 the seam may be up to 0.0401. The small constant leaves some
      // room in a channel that hardly moves.
      EXPECT_LT(seam, 4 * typical + 1e-4);
    }
  }
}

TEST(Synth, RenderAllWritesEveryFile) {
  qf::testing::TempDir dir;
  std::string error;
  ASSERT_TRUE(Synth::RenderAllTo(dir.File("out"), &error)) << error;
  for (const std::string& name : Synth::EffectNames())
    EXPECT_TRUE(std::filesystem::exists(dir.File("out/" + name + ".wav"))) << name;
  for (const char* kind : {"menu", "course"})
    for (int i = 0; i < Synth::MusicCount(kind); ++i)
      EXPECT_TRUE(std::filesystem::exists(dir.File("out/" + Synth::MusicName(kind, i) + ".wav")));
  // A folder that cannot be made is an error, not a crash.
  qf::testing::WriteBytes(dir.File("file"), "x");
  // A plain file stands where the parent folder should be, so the subfolder cannot be created.
  EXPECT_FALSE(Synth::RenderAllTo(dir.File("file/sub"), &error));
  EXPECT_FALSE(error.empty());
}
