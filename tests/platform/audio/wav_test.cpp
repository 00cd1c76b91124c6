// WAV reading and writing: round trips, the sample formats other tools write, and damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/audio_clip.h"
#include "platform/audio/wav.h"
#include "tests/platform/audio/audio_test_util.h"

using namespace qf;
using qf::testing::LogCapture;
using qf::testing::ReadBytes;
using qf::testing::TempDir;
using qf::testing::WriteBytes;

namespace {

// Builds WAV images byte by byte in memory, so that tests can set header fields and sizes that
// contradict the data. MakeWav assembles the chunks with Put16 and Put32, which write the lowest
// byte first as the format requires, and Parse passes the image to ParseWav without touching the
// disk. The round trip and the clip tests use real files in a temporary folder. The parser reports
// failure through an error string, while AudioClip answers with null and a log line. The last test
// feeds randomly altered images to the parser.
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
// Shifting makes the result independent of the host's byte order: 0x01020304 is appended as 04 03
// 02 01.
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A WAV image with the given format fields and data bytes; dataLen overrides the declared size.
std::string MakeWav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                    long dataLen = -1, bool extraChunk = false) {
  // These fields come to 16 bytes. Without the extra chunk the format data fills bytes 20 to 35 of
  // the file, the data header follows at 36 and the samples start at 44; the tests that cut files
  // short depend on these offsets.
  std::string fmt;
  Put16(fmt, format);
  Put16(fmt, channels);
  Put32(fmt, rate);
  Put32(fmt, rate * channels * bits / 8);
  Put16(fmt, static_cast<uint16_t>(channels * bits / 8));
  Put16(fmt, bits);
  std::string body = "WAVE";
  body += "fmt ";
  Put32(body, static_cast<uint32_t>(fmt.size()));
  body += fmt;
  if (extraChunk) {  // an odd-sized chunk a reader must skip, padding included
    body += "LIST";
    Put32(body, 3);
    // The declared size is 3 but 4 bytes are written, since RIFF chunks are padded to an even
    // length. The explicit length keeps the zero byte in the string.
    body += std::string("abc\0", 4);
  }
  body += "data";
  // Any negative dataLen means the real size, so a declared size of 0 can still be requested.
  Put32(body, static_cast<uint32_t>(dataLen >= 0 ? dataLen : static_cast<long>(data.size())));
  body += data;
  std::string out = "RIFF";
  // Counts everything after the first 8 bytes and stays correct even when dataLen misstates the
  // data chunk.
  Put32(out, static_cast<uint32_t>(body.size()));
  return out + body;
}

bool Parse(const std::string& bytes, WavData* out, std::string* error) {
  return ParseWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

}  // namespace

TEST(Wav, WriteThenReadGivesTheSameFrames) {
  TempDir dir;
  struct Case {
    int channels;
    int rate;
    std::vector<int16_t> pcm;
  };
  const std::vector<Case> cases = {
      {1, 44100, {0, 1, -1, 32767, -32768, 1234}},
      {2, 22050, {100, -100, 32767, -32768, 7, 8}},
      {1, 44100, {}},  // an empty sound is still a valid file
  };
  for (const Case& c : cases) {
    const std::string path = dir.File("rt.wav");
    std::string error;
    // WriteWav takes frames, not samples: the six stereo samples are passed as 3 frames. The path
    // is the same for each case, so a write must also replace the file before it.
    ASSERT_TRUE(WriteWav(path, c.pcm.data(), c.pcm.size() / c.channels, c.rate, c.channels, &error)) << error;
    WavData back;
    ASSERT_TRUE(ReadWav(path, &back, &error)) << error;
    EXPECT_EQ(back.channels, c.channels);
    EXPECT_EQ(back.sampleRate, c.rate);
    EXPECT_EQ(back.pcm, c.pcm);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }
}

TEST(Wav, ReadsTheFormatsOtherToolsWrite) {
  auto floats = [](std::vector<float> v) {
    std::string s(v.size() * 4, '\0');
    // Copies the floats in the host's byte order, which matches the file format on little-endian
    // machines.
    std::memcpy(s.data(), v.data(), s.size());
    return s;
  };
  struct Case {
    const char* what;
    // The sample bytes are given with an explicit length, because many contain zeros that would
    // end a plain literal.
    std::string file;
    std::vector<int16_t> expected;
  };
  // Everything becomes 16-bit. Unsigned 8-bit is centred on 0x80, so 0xFF gives 127 * 256 and 0
  // gives -32768. From 24 bits the upper 16 are kept: 0x400000 becomes 0x4000. Floats are clamped
  // to -1..1 and scaled by 32767: 0.5 gives 16383.5, rounded to 16384, and -2.0 gives -32767. In
  // the last case 5 bytes hold one whole 4-byte frame, and the odd byte is dropped.
  const std::vector<Case> cases = {
      {"8-bit unsigned", MakeWav(1, 1, 8000, 8, std::string("\x80\xFF\x00", 3)), {0, 127 << 8, -32768}},
      {"24-bit", MakeWav(1, 1, 44100, 24, std::string("\x00\x00\x40\xFF\xFF\xFF", 6)), {0x4000, -1}},
      {"32-bit float, clamped", MakeWav(3, 1, 44100, 32, floats({0.5f, -2.0f})), {16384, -32767}},
      {"odd chunk before data", MakeWav(1, 1, 44100, 16, std::string("\x01\x00", 2), -1, true), {1}},
      {"trailing half frame ignored", MakeWav(1, 2, 44100, 16, std::string("\x01\x00\x02\x00\x03", 5)), {1, 2}},
  };
  for (const Case& c : cases) {
    WavData w;
    std::string error;
    ASSERT_TRUE(Parse(c.file, &w, &error)) << c.what << ": " << error;
    EXPECT_EQ(w.pcm, c.expected) << c.what;
  }
}

TEST(Wav, DamagedFilesAreRejectedWithAReason) {
  const std::string good = MakeWav(1, 1, 44100, 16, std::string(8, '\0'));
  struct Case {
    const char* what;
    std::string file;
    const char* reason;
  };
  // The good image is 52 bytes. Without its last 3, only 5 of the 8 declared data bytes remain; 30
  // bytes end inside the format chunk; 36 end exactly after it, so nothing is truncated but the
  // data chunk is absent. The size 0x7FFFFFF0 still fits a 32-bit long, where a larger one could
  // turn negative and make MakeWav use the real size.
  const std::vector<Case> cases = {
      {"empty", "", "not a RIFF"},
      {"text", "hello, this is not a sound file", "not a RIFF"},
      {"cut in the data", good.substr(0, good.size() - 3), "past the end"},
      {"cut in the header", good.substr(0, 30), "past the end"},
      {"data size far too large", MakeWav(1, 1, 44100, 16, std::string(8, '\0'), 0x7FFFFFF0), "past the end"},
      {"three channels", MakeWav(1, 3, 44100, 16, std::string(6, '\0')), "channel"},
      {"zero rate", MakeWav(1, 1, 0, 16, std::string(2, '\0')), "sample rate"},
      {"compressed", MakeWav(2, 1, 44100, 4, std::string(2, '\0')), "unsupported sample format"},
      {"no data chunk", good.substr(0, 36), "no data"},
  };
  for (const Case& c : cases) {
    WavData w;
    std::string error;
    EXPECT_FALSE(Parse(c.file, &w, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(Wav, DataBeforeFormatIsRejected) {
  // With no format chunk ahead of it, the channels and sample width are unknown when the data
  // chunk is reached, and the reader has to stop there.
  std::string body = "WAVEdata";
  Put32(body, 2);
  body += std::string(2, '\0');
  std::string file = "RIFF";
  Put32(file, static_cast<uint32_t>(body.size()));
  file += body;
  WavData w;
  std::string error;
  EXPECT_FALSE(Parse(file, &w, &error));
  EXPECT_NE(error.find("before the format"), std::string::npos) << error;
}

TEST(AudioClipLoad, DamagedOrMissingFileGivesNullAndALogLine) {
  TempDir dir;
  const std::string good = MakeWav(1, 1, 44100, 16, std::string(400, '\x10'));
  // Of 444 bytes 222 remain, so the header is whole and only the declared data size reveals the
  // cut.
  WriteBytes(dir.File("cut.wav"), good.substr(0, good.size() / 2));
  WriteBytes(dir.File("noise.wav"), std::string(1000, '\x7F'));
  for (const char* name : {"cut.wav", "noise.wav", "missing.wav"}) {
    LogCapture log;
    EXPECT_EQ(AudioClip::FromWav(dir.File(name)), nullptr) << name;
    EXPECT_TRUE(log.Contains(name)) << "the log names the file " << name;
  }
}

TEST(AudioClipLoad, ClipFromFileKnowsItsShapeAndLength) {
  TempDir dir;
  std::vector<int16_t> pcm(44100 * 2, 5);  // one second of stereo at 44.1 kHz
  // The vector holds 88200 samples, but the count passed is 44100 frames.
  ASSERT_TRUE(WriteWav(dir.File("tone.wav"), pcm.data(), 44100, 44100, 2, nullptr));
  AudioClipPtr clip = AudioClip::FromWav(dir.File("tone.wav"));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "tone");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);
}

TEST(AudioClipLoad, FromSamplesChecksItsShape) {
  LogCapture log;
  // Three samples cannot be divided into stereo frames. The next two calls fail on the channel
  // count and on the rate, and each of the three must log one line.
  EXPECT_EQ(AudioClip::FromSamples({0.1f, 0.2f, 0.3f}, 44100, 2, "odd"), nullptr);
  EXPECT_EQ(AudioClip::FromSamples({0.1f}, 44100, 3, "three"), nullptr);
  EXPECT_EQ(AudioClip::FromSamples({0.1f}, 0, 1, "norate"), nullptr);
  EXPECT_EQ(log.lines.size(), 3u);
  AudioClipPtr ok = AudioClip::FromSamples({0.5f, -1.5f, 1.0f, 0.0f}, 8000, 2, "ok");
  ASSERT_NE(ok, nullptr);
  // Samples are clamped to -1..1 before scaling by 32767, so -1.5 becomes -32767 and not -32768.
  EXPECT_EQ(ok->pcm(), (std::vector<int16_t>{16384, -32767, 32767, 0}));
  EXPECT_FLOAT_EQ(ok->length(), 2.0f / 8000);
}

TEST(Wav, MutatedFilesNeverCrashTheReader) {
  // The extra chunk is included so that edits also hit the code that skips unknown chunks.
  std::string good = MakeWav(1, 2, 44100, 16, std::string(64, '\x11'), -1, true);
  // A fixed seed makes every run apply the same edits, so a failing round can be repeated. It must
  // not be zero, because the shifts and XORs below would then return zero forever.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bad = good;
    const int edits = 1 + static_cast<int>(next() % 4);
    for (int e = 0; e < edits; ++e) bad[next() % bad.size()] = static_cast<char>(next());
    // About one round in three is also cut short. The new length is below the old one and may be
    // 0, which tests the empty file too.
    if (next() % 3 == 0) bad.resize(next() % bad.size());
    WavData w;
    std::string error;
    if (Parse(bad, &w, &error)) {
      ++accepted;
      ASSERT_TRUE(w.channels == 1 || w.channels == 2);
      ASSERT_LE(w.pcm.size() * 2, bad.size());
    } else {
      ASSERT_FALSE(error.empty());
    }
  }
  // Without this the test could pass with every file rejected, and the checks on accepted files
  // would never have run.
  EXPECT_GT(accepted, 0) << "edits in the samples alone leave a readable file";
}
