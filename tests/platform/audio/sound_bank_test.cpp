// The sound cache: rendered once, loaded after, re-rendered when stale, damaged or cut short;
// the background worker hands sounds over on the main thread, the first menu track first.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "platform/audio/audio_system.h"
#include "platform/audio/ogg_vorbis.h"
#include "platform/audio/sounds.h"
#include "platform/audio/synth/synth.h"
#include "platform/audio/wav.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "tests/platform/audio/audio_test_util.h"

using namespace qf;
using qf::testing::LogCapture;
using qf::testing::ReadBytes;
using qf::testing::TempDir;
using qf::testing::WriteBytes;

namespace {
// Same length and format, and the lossy copy within a few per cent of the signal's energy.
bool SoundsAlike(const AudioClip& a, const AudioClip& b) {
  // Besides the format, this check keeps the loop below in bounds: it walks a's samples and
  // indexes b with the same i, which is valid only when frames and channels agree.
  if (a.frames() != b.frames() || a.channels() != b.channels() || a.sampleRate() != b.sampleRate()) return false;
  double signal = 0, noise = 0;
  for (size_t i = 0; i < a.pcm().size(); ++i) {
    double x = b.pcm()[i], d = a.pcm()[i] - x;
    signal += x * x;
    noise += d * d;
  }
  // The limit is on energy, relative to b as the reference. With b at a constant 1000, a at 1200
  // gives 40,000 of noise against a limit of 50,000 per sample and passes, while 1250 gives 62,500
  // and fails. A silent or empty reference fails through signal > 0.
  return signal > 0 && noise < signal * 0.05;
}
}  // namespace

TEST(SoundBank, RendersOnceThenLoadsFromTheCache) {
  TempDir dir;
  const std::string folder = dir.File("sounds");
  // Declared outside the block so the rendered clip can still be compared after the first bank is
  // gone.
  AudioClipPtr first;
  {
    SoundBank bank(folder);
    first = bank.Get("hit");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bank.Get("hit"), first) << "kept in memory";
  }
  ASSERT_TRUE(std::filesystem::exists(folder + "/hit.ogg"));
  ASSERT_TRUE(std::filesystem::exists(folder + "/version.txt"));
  const auto written = std::filesystem::last_write_time(folder + "/hit.ogg");

  // A second bank has nothing in memory, so its sound has to come from the folder the first one
  // filled.
  SoundBank again(folder);
  AudioClipPtr second = again.Get("hit");
  ASSERT_NE(second, nullptr);
  // Vorbis is lossy, so the decoded samples are only close to the rendered ones and exact equality
  // would fail here.
  EXPECT_TRUE(SoundsAlike(*second, *first));
  EXPECT_EQ(std::filesystem::last_write_time(folder + "/hit.ogg"), written) << "loaded, not rendered again";
}

TEST(SoundBank, DamagedOrPartialCacheFileIsRenderedAgainNeverPlayed) {
  TempDir dir;
  const std::string folder = dir.File("sounds");
  std::vector<int16_t> rendered;
  {
    SoundBank bank(folder);
    // The samples are copied, since the clip and its bank end with this block.
    rendered = bank.Get("applause")->pcm();
  }
  const std::string bytes = ReadBytes(folder + "/applause.ogg");
  std::string flipped = bytes;
  // Inverting 64 bytes in the middle keeps the file length and both ends intact, so only checking
  // the content of the pages can reveal the damage.
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) flipped[i] = static_cast<char>(~flipped[i]);
  const std::string damaged[] = {
      bytes.substr(0, bytes.size() / 3),      // cut short, as by a crash or a full disk
      bytes.substr(0, bytes.size() - 200),    // only the last page missing
      flipped,                                // pages damaged in the middle
      "OggS and then nothing of use",
      "",
  };
  for (const std::string& bad : damaged) {
    SCOPED_TRACE(bad.size());
    WriteBytes(folder + "/applause.ogg", bad);
    // A new capture for each case keeps an earlier case's line from satisfying the check, and
    // creating it before the bank lets it hear the constructor too.
    LogCapture log;
    SoundBank bank(folder);
    AudioClipPtr clip = bank.Get("applause");
    ASSERT_NE(clip, nullptr);
    // Exact equality is the point: samples that had passed through the lossy file would differ
    // slightly from the rendered ones.
    EXPECT_EQ(clip->pcm(), rendered) << "rendered anew, not decoded from the damaged file";
    EXPECT_TRUE(log.Contains("applause.ogg"));
    // Equal bytes require both the rendering and the Ogg encoding to be repeatable, with no random
    // or time-based value in the stream.
    EXPECT_EQ(ReadBytes(folder + "/applause.ogg"), bytes) << "the cache is repaired";
  }
}

TEST(SoundBank, StaleCacheFromAnotherVersionIsDiscarded) {
  TempDir dir;
  const std::string folder = dir.File("sounds");
  std::filesystem::create_directories(folder);
  // The WAV cache of an earlier version, and a valid Ogg file that is not what this version renders.
  WriteBytes(folder + "/version.txt", "quillfen-sounds 1 44100\n");
  const std::vector<int16_t> old(100, 1000);
  ASSERT_TRUE(WriteWav(folder + "/hit.wav", old.data(), old.size(), 44100, 1, nullptr));
  const std::vector<float> tone(4410, 0.25f);
  // This file decodes without error, so only the version text can show that it is stale.
  ASSERT_TRUE(WriteOggVorbis(folder + "/coin.ogg", tone.data(), tone.size(), 44100, 1, 0.3f, nullptr));

  SoundBank bank(folder);
  AudioClipPtr coin = bank.Get("coin");
  ASSERT_NE(coin, nullptr);
  // Loading the planted file would give its 4410 frames, a tenth of a second, so a different count
  // shows that the sound was rendered.
  EXPECT_NE(coin->frames(), tone.size());
  EXPECT_FALSE(std::filesystem::exists(folder + "/hit.wav")) << "the old format's files are removed";
  EXPECT_NE(ReadBytes(folder + "/version.txt"), "quillfen-sounds 1 44100\n");
}

TEST(SoundBank, UnknownNamesAndTracksGiveNullAndALogLine) {
  TempDir dir;
  SoundBank bank(dir.File("sounds"));
  LogCapture log;
  EXPECT_EQ(bank.Get("kazoo"), nullptr);
  EXPECT_EQ(bank.Music("menu", 99), nullptr);
  EXPECT_EQ(bank.Music("opera", 0), nullptr);
  // Exactly one line for each of the three failed requests. The capture starts after the bank is
  // built, so lines from its construction are not counted.
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_TRUE(log.Contains("kazoo"));
}

TEST(SoundBank, UnwritableFolderStillGivesSounds) {
  TempDir dir;
  // A plain file in the place of a parent folder makes creating the folder fail even for an
  // account that ignores permission bits.
  WriteBytes(dir.File("blocker"), "a file where the folder should be");
  LogCapture log;
  SoundBank bank(dir.File("blocker/sounds"));
  AudioClipPtr hit = bank.Get("hit");
  ASSERT_NE(hit, nullptr);
  EXPECT_GT(hit->length(), 0.1f);
  EXPECT_TRUE(log.Contains("cache"));
}

TEST(SoundBank, MusicIsSharedWhileHeld) {
  TempDir dir;
  SoundBank bank(dir.File("sounds"));
  AudioClipPtr a = bank.Music("menu", 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->channels(), 2);
  // This relies on a still holding the track; the same pointer means that no second copy was made.
  EXPECT_EQ(bank.Music("menu", 0), a);
  EXPECT_TRUE(std::filesystem::exists(dir.File("sounds/" + Synth::MusicName("menu", 0) + ".ogg")));
}

TEST(Sounds, FacadeUsesTheDataFolderOfTheCurrentEngine) {
  TempDir dir;
  const std::string before = DataDir::Path();
  // The path is set before the audio system is installed, and the inner block ends the engine
  // before the old path is put back. The path is static state that later tests in the process
  // would see as well.
  DataDir::Set(dir.Path());
  {
    Engine engine;
    AudioSystem::Install(engine, true);
    AudioClipPtr drop = Sounds::Get("drop");
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir.File("sounds/drop.ogg")));
    EXPECT_EQ(Sounds::MusicCount("course"), Synth::MusicCount("course"));
  }
  DataDir::Set(before);
}

TEST(SoundBank, WorkerHandsOverOnTheMainThreadMenuMusicFirst) {
  TempDir dir;
  SoundBank bank(dir.File("sounds"));
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::string> arrived;
  bank.PrepareInBackground();
  // The course tracks are requested first on purpose: if the worker merely followed the order of
  // requests, the check on arrived[0] would fail.
  for (const char* kind : {"course", "menu"})
    for (int i = 0; i < SoundBank::MusicCount(kind); ++i)
      bank.MusicWhenReady(kind, i, [&, kind, i](AudioClipPtr clip) {
        // The callback runs after the loops have ended, so kind and i are captured by value, while
        // main and arrived live until the end of the test and can be held by reference.
        EXPECT_EQ(std::this_thread::get_id(), main);
        // A failed ASSERT leaves only this callback, so a null clip is not recorded and the count
        // below comes out short as well.
        ASSERT_NE(clip, nullptr);
        arrived.push_back(Synth::MusicName(kind, i));
      });
  EXPECT_TRUE(arrived.empty()) << "nothing is rendered on the calling thread";
  // An effect asked for meanwhile is waited for, not rendered a second time.
  AudioClipPtr hit = bank.Get("hit");
  ASSERT_NE(hit, nullptr);
  while (bank.busy()) {
    bank.Deliver();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The worker may finish between the loop's last Deliver and its check of busy, which would leave
  // clips waiting; this call hands those over.
  bank.Deliver();
  ASSERT_EQ(arrived.size(), static_cast<size_t>(SoundBank::MusicCount("menu") + SoundBank::MusicCount("course")));
  EXPECT_EQ(arrived[0], Synth::MusicName("menu", 0));
  // Only "hit" was asked for by name, so the other effect files must come from the background
  // preparation.
  for (const std::string& name : Synth::EffectNames()) EXPECT_TRUE(std::filesystem::exists(dir.File("sounds/" + name + ".ogg"))) << name;
  EXPECT_EQ(bank.Get("hit"), hit);
  // The whole cache stays well inside the data folder's few megabytes.
  uintmax_t total = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.File("sounds"))) total += e.file_size();
  EXPECT_LT(total, 4u * 1024 * 1024);
  // Held tracks are handed over at once.
  AudioClipPtr menu = bank.Music("menu", 0);
  // No Deliver follows, so the flag can only be set if the callback runs inside MusicWhenReady
  // itself.
  bool now = false;
  bank.MusicWhenReady("menu", 0, [&](AudioClipPtr clip) { now = clip == menu; });
  EXPECT_TRUE(now);
}
