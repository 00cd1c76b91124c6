/*
 * Converts between WAV files and interleaved 16-bit samples. Reading loads the whole file, walks
 * its chunks and turns the first data chunk into 16-bit values, whatever supported format it
 * holds. Writing builds the complete file in memory before handing it to WritePrivateFile.
 * Failures return false with a reason, which callers may decline by passing a null error.
 */
#include "platform/audio/wav.h"

#include "platform/core/private_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qf {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Values are put together byte by byte, low byte first as WAV stores them, so neither alignment
// nor the host's byte order matters.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // The casts come before the shifts because p[3] << 24 on a plain int could overflow.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The tag must have at least four characters; exactly four are written, without a terminator.
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

int16_t FromFloat(float v) {
  // This has to come before the clamp: fmin and fmax ignore a NaN operand, so it would come out as
  // full scale.
  if (!(v == v)) return 0;  // NaN
  v = std::fmax(-1.0f, std::fmin(1.0f, v));
  // Scaling by 32767 keeps both ends in range: 1 gives 32767 and -1 gives -32767.
  return static_cast<int16_t>(std::lround(v * 32767.0f));
}

}  // namespace

// out is changed only after every check has passed, so a failed parse leaves it as it was.
bool ParseWav(const uint8_t* bytes, size_t size, WavData* out, std::string* error) {
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    return Fail(error, "not a RIFF/WAVE file");

  bool haveFormat = false;
  uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const uint8_t* chunk = bytes + pos;
    const uint32_t len = U32(chunk + 4);
    const size_t body = pos + 8;
    // The loop condition guarantees body <= size, so the subtraction cannot wrap, whereas body +
    // len might where size_t is 32 bits.
    if (len > size - body) return Fail(error, "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                                                  "' runs past the end of the file (damaged or truncated)");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (len < 16) return Fail(error, "format chunk too short");
      const uint8_t* f = bytes + body;
      format = U16(f);
      channels = U16(f + 2);
      rate = U32(f + 4);
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      if (format == kFormatExtensible) {
        if (len < 40) return Fail(error, "extensible format chunk too short");
        format = U16(f + 24);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return Fail(error, "data chunk before the format chunk");
      if (channels < 1 || channels > 2) return Fail(error, "unsupported channel count " + std::to_string(channels));
      if (rate < 8000 || rate > 192000) return Fail(error, "unsupported sample rate " + std::to_string(rate));
      const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      const bool flt = format == kFormatFloat && bits == 32;
      if (!pcm && !flt)
        return Fail(error, "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bit");
      const int bytesPer = bits / 8;
      // Samples must be tightly packed: 24-bit stereo needs a block of 6 bytes. The reading loop
      // relies on this when it steps by bytesPer.
      if (blockAlign != bytesPer * channels) return Fail(error, "inconsistent block alignment");
      const size_t count = len / bytesPer;
      // An incomplete last frame is dropped: 10 bytes of 16-bit stereo are 5 samples, so 2 frames
      // and 4 samples are kept.
      const size_t frames = count / channels;
      out->pcm.resize(frames * channels);
      const uint8_t* s = bytes + body;
      for (size_t i = 0; i < frames * channels; ++i, s += bytesPer) {
        int16_t v;
        if (flt) {
          float f;
          // Copied rather than cast, since s need not be aligned for a float.
          std::memcpy(&f, s, 4);
          v = FromFloat(f);
        } else if (bits == 8) {
          // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768 and 255 becomes
          // 32512.
          v = static_cast<int16_t>((static_cast<int>(s[0]) - 128) << 8);
        } else if (bits == 16) {
          v = static_cast<int16_t>(U16(s));
        } else if (bits == 24) {
          // Keeps the upper two of the three bytes; the lowest is cut off, not rounded.
          v = static_cast<int16_t>(U16(s + 1));
        } else {
          v = static_cast<int16_t>(U16(s + 2));
        }
        out->pcm[i] = v;
      }
      out->sampleRate = static_cast<int>(rate);
      out->channels = channels;
      return true;
    }
    // A chunk of 5 bytes takes up 6. The padding may carry pos one past the end, which the loop
    // condition handles.
    pos = body + len + (len & 1);  // chunks are padded to even sizes
  }
  return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

bool ReadWav(const std::string& path, WavData* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, path + ": cannot open the file");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(error, path + ": cannot read the file");
  std::string why;
  if (!ParseWav(bytes.data(), bytes.size(), out, &why)) return Fail(error, path + ": " + why);
  return true;
}

bool WriteWav(const std::string& path, const int16_t* pcm, size_t frames, int sampleRate, int channels,
              std::string* error) {
  if (channels < 1 || channels > 2 || sampleRate <= 0) return Fail(error, "bad WAV parameters for " + path);
  // Widened to 64 bits before multiplying, so the size check sees the true length.
  const uint64_t dataBytes = static_cast<uint64_t>(frames) * channels * 2;
  if (dataBytes > 0xFFFFFFF0u - 36) return Fail(error, path + ": too long for a WAV file");
  std::vector<uint8_t> b;
  b.reserve(44 + dataBytes);
  PutTag(b, "RIFF");
  // The RIFF size leaves out its own 8 header bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36. For 100 stereo frames it is 436, in a file of 444 bytes.
  Put32(b, static_cast<uint32_t>(36 + dataBytes));
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, kFormatPcm);
  Put16(b, static_cast<uint16_t>(channels));
  Put32(b, static_cast<uint32_t>(sampleRate));
  Put32(b, static_cast<uint32_t>(sampleRate * channels * 2));
  Put16(b, static_cast<uint16_t>(channels * 2));
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, static_cast<uint32_t>(dataBytes));
  // Two-byte samples always make an even data size, so no padding byte is needed.
  for (size_t i = 0; i < frames * channels; ++i) Put16(b, static_cast<uint16_t>(pcm[i]));

  std::string why;
  // The length is passed explicitly because the data contains zero bytes.
  if (!WritePrivateFile(path, std::string(reinterpret_cast<const char*>(b.data()), b.size()), &why))
    return Fail(error, why);
  return true;
}

std::vector<int16_t> FloatToPcm16(const std::vector<float>& samples) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) out[i] = FromFloat(samples[i]);
  return out;
}

}  // namespace qf
