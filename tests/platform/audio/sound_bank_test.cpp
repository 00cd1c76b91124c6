// The sound cache: rendered once, loaded after, re-rendered when stale or damaged.
#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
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

TEST(SoundBank, RendersOnceThenLoadsFromTheCache) {
  TempDir dir;
  const std::string folder = dir.File("sounds");
  AudioClipPtr first;
  {
    SoundBank bank(folder);
    first = bank.Get("hit");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bank.Get("hit"), first) << "kept in memory";
  }
  ASSERT_TRUE(std::filesystem::exists(folder + "/hit.wav"));
  ASSERT_TRUE(std::filesystem::exists(folder + "/version.txt"));
  const auto written = std::filesystem::last_write_time(folder + "/hit.wav");

  SoundBank again(folder);
  AudioClipPtr second = again.Get("hit");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->pcm(), first->pcm());
  EXPECT_EQ(std::filesystem::last_write_time(folder + "/hit.wav"), written) << "loaded, not rendered again";
}

TEST(SoundBank, DamagedCacheFileIsRenderedAgain) {
  TempDir dir;
  const std::string folder = dir.File("sounds");
  std::vector<int16_t> good;
  {
    SoundBank bank(folder);
    good = bank.Get("click")->pcm();
  }
  const std::string bytes = ReadBytes(folder + "/click.wav");
  WriteBytes(folder + "/click.wav", bytes.substr(0, bytes.size() / 3));

  LogCapture log;
  SoundBank bank(folder);
  AudioClipPtr clip = bank.Get("click");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->pcm(), good);
  EXPECT_TRUE(log.Contains("click.wav"));
  EXPECT_EQ(ReadBytes(folder + "/click.wav"), bytes) << "the cache is repaired";
}

TEST(SoundBank, StaleCacheFromAnotherVersionIsDiscarded) {
  TempDir dir;
  const std::string folder = dir.File("sounds");
  std::filesystem::create_directories(folder);
  WriteBytes(folder + "/version.txt", "quillfen-sounds 0 44100\n");
  // A valid WAV, but not what this version renders.
  const std::vector<int16_t> old(100, 1000);
  ASSERT_TRUE(WriteWav(folder + "/coin.wav", old.data(), old.size(), 44100, 1, nullptr));

  SoundBank bank(folder);
  AudioClipPtr coin = bank.Get("coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_NE(coin->pcm(), old);
  EXPECT_NE(ReadBytes(folder + "/version.txt"), "quillfen-sounds 0 44100\n");
}

TEST(SoundBank, UnknownNamesAndTracksGiveNullAndALogLine) {
  TempDir dir;
  SoundBank bank(dir.File("sounds"));
  LogCapture log;
  EXPECT_EQ(bank.Get("kazoo"), nullptr);
  EXPECT_EQ(bank.Music("menu", 99), nullptr);
  EXPECT_EQ(bank.Music("opera", 0), nullptr);
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_TRUE(log.Contains("kazoo"));
}

TEST(SoundBank, UnwritableFolderStillGivesSounds) {
  TempDir dir;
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
  EXPECT_EQ(bank.Music("menu", 0), a);
  EXPECT_TRUE(std::filesystem::exists(dir.File("sounds/" + Synth::MusicName("menu", 0) + ".wav")));
}

TEST(Sounds, FacadeUsesTheDataFolderOfTheCurrentEngine) {
  TempDir dir;
  const std::string before = DataDir::Path();
  DataDir::Set(dir.Path());
  {
    Engine engine;
    AudioSystem::Install(engine, true);
    AudioClipPtr drop = Sounds::Get("drop");
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir.File("sounds/drop.wav")));
    EXPECT_EQ(Sounds::MusicCount("course"), Synth::MusicCount("course"));
  }
  DataDir::Set(before);
}
