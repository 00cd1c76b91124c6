/*
 * Encodes float samples into an Ogg Vorbis image in memory and decodes such an image back to
 * 16-bit PCM; the file functions wrap these two. The encoder stores the frame count in a comment
 * tag before any audio, and the decoder refuses an image whose audio does not match it exactly. An
 * image made elsewhere without that tag is therefore refused too.
 */
#include "platform/audio/ogg_vorbis.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/private_file.h"

namespace qf {
namespace {

// Written by the encoder and looked up by the decoder; changing it makes files already written
// unreadable.
constexpr const char* kFramesTag = "QUILLFEN_FRAMES";

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

void Append(std::vector<unsigned char>* out, const ogg_page& page) {
  out->insert(out->end(), page.header, page.header + page.header_len);
  out->insert(out->end(), page.body, page.body + page.body_len);
}

// vorbisfile reads the image through these callbacks.
struct Cursor {
  const unsigned char* bytes;
  size_t size;
  size_t at = 0;
};
// Follows fread: returns whole items read, and 0 at the end of the image.
size_t ReadCb(void* dst, size_t size, size_t count, void* src) {
  auto* c = static_cast<Cursor*>(src);
  size_t n = std::min(size * count, c->size - c->at);
  if (n == 0) return 0;  // an empty image has no bytes to copy from (memcpy of null is undefined)
  std::memcpy(dst, c->bytes + c->at, n);
  c->at += n;
  return size ? n / size : 0;
}
// Being seekable lets vorbisfile scan the whole image when it opens it, which the stream count
// relies on. A target outside 0..size fails and leaves the position alone; size itself is allowed,
// as the end.
int SeekCb(void* src, ogg_int64_t offset, int whence) {
  auto* c = static_cast<Cursor*>(src);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(c->at) : static_cast<ogg_int64_t>(c->size);
  ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(c->size)) return -1;
  c->at = static_cast<size_t>(to);
  return 0;
}
long TellCb(void* src) { return static_cast<long>(static_cast<Cursor*>(src)->at); }

}  // namespace

bool EncodeOggVorbis(const float* samples, size_t frames, int sampleRate, int channels, float quality,
                     std::vector<unsigned char>* out, std::string* error) {
  if (channels < 1 || channels > 2 || sampleRate <= 0) return Fail(error, "Vorbis: unsupported channel count or rate");
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, sampleRate, quality) != 0) {
    vorbis_info_clear(&vi);
    return Fail(error, "Vorbis: the encoder refused the format");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  const std::string count = std::to_string(frames);
  vorbis_comment_add_tag(&vc, kFramesTag, count.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The second argument is the stream's serial number. A constant will do, as each image holds a
  // single stream.
  ogg_stream_init(&os, 0x51F0);
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing, rather than waiting for full pages, ends the header pages here, so audio data begins
  // on a fresh page as the format requires.
  out->clear();
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) Append(out, page);

  constexpr size_t kChunk = 4096;
  // Moves everything the encoder has ready into pages. It must run after each write; blocks not
  // yet complete stay in the encoder until more samples or the end of the stream arrive.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) Append(out, page);
      }
    }
  };
  // Feeds the encoder in pieces to keep its buffer small: 10000 frames go in as 4096, 4096 and
  // 1808.
  for (size_t done = 0; done < frames;) {
    size_t n = std::min(kChunk, frames - done);
    float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
      for (int ch = 0; ch < channels; ++ch) {
        float v = samples[(done + i) * channels + ch];
        // Splits the interleaved input into one buffer per channel. NaN and infinities become
        // silence, as clamp would let a NaN through to the encoder.
        buffer[ch][i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
      }
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
    done += n;
  }
  // Writing zero samples marks the end; without it the last blocks would stay in the encoder and
  // the decoder would find the file short.
  vorbis_analysis_wrote(&vd, 0);  // end of stream
  drain();
  while (ogg_stream_flush(&os, &page)) Append(out, page);

  // Torn down in reverse order of dependence: the block uses the DSP state, which uses the info.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return true;
}

bool DecodeOggVorbis(const unsigned char* bytes, size_t size, WavData* out, std::string* error) {
  Cursor cursor{bytes, size};
  // No close callback, because the cursor does not own the bytes.
  ov_callbacks callbacks{ReadCb, SeekCb, nullptr, TellCb};
  OggVorbis_File vf;
  if (ov_open_callbacks(&cursor, &vf, nullptr, 0, callbacks) != 0) return Fail(error, "not an Ogg Vorbis file");
  // Declared only after a successful open, so that every later return clears the decoder state.
  struct Closer {
    OggVorbis_File* f;
    ~Closer() { ov_clear(f); }
  } closer{&vf};
  // Chained streams could change rate or channel count midway, which a single WavData cannot
  // express.
  if (ov_streams(&vf) != 1) return Fail(error, "Vorbis: more than one stream");
  vorbis_info* vi = ov_info(&vf, 0);
  if (!vi || vi->channels < 1 || vi->channels > 2 || vi->rate <= 0) return Fail(error, "Vorbis: unsupported channel count or rate");
  const char* tagged = vorbis_comment_query(ov_comment(&vf, 0), kFramesTag, 0);
  if (!tagged) return Fail(error, "Vorbis: no frame count recorded");
  char* end = nullptr;
  const unsigned long long expected = std::strtoull(tagged, &end, 10);
  // The text must be a number to its last character, and it is bounded before it sizes the reserve
  // below.
  if (!end || *end != '\0' || expected > (1ull << 31)) return Fail(error, "Vorbis: bad frame count");
  const int channels = vi->channels;
  std::vector<int16_t> pcm;
  pcm.reserve(static_cast<size_t>(expected) * channels);
  char buf[8192];
  int section = 0;
  for (;;) {
    // Asks for little-endian, 2-byte, signed samples. The result is in bytes, so 4096 bytes are
    // 2048 samples, or 1024 stereo frames. A negative result includes gaps in the data, which are
    // treated as damage.
    long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (n == 0) break;
    if (n < 0) return Fail(error, "Vorbis: damaged data");
    // Checked before appending, so the output never grows past the recorded length.
    if (pcm.size() + n / 2 > static_cast<size_t>(expected) * channels) return Fail(error, "Vorbis: longer than recorded");
    const size_t at = pcm.size();
    pcm.resize(at + static_cast<size_t>(n) / 2);
    std::memcpy(&pcm[at], buf, static_cast<size_t>(n) & ~size_t{1});
  }
  if (pcm.size() != static_cast<size_t>(expected) * channels)
    return Fail(error, "Vorbis: cut short (" + std::to_string(pcm.size() / channels) + " of " + std::to_string(expected) + " frames)");
  // The output is filled in only once all checks have passed; on failure it keeps its old
  // contents.
  out->pcm = std::move(pcm);
  out->sampleRate = static_cast<int>(vi->rate);
  out->channels = channels;
  return true;
}

bool WriteOggVorbis(const std::string& path, const float* samples, size_t frames, int sampleRate, int channels,
                    float quality, std::string* error) {
  std::vector<unsigned char> bytes;
  if (!EncodeOggVorbis(samples, frames, sampleRate, channels, quality, &bytes, error)) return false;
  return WritePrivateFile(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

bool ReadOggVorbis(const std::string& path, WavData* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "cannot open " + path);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  // The decoder knows no file name, so the path is put in front of its reason here.
  if (!DecodeOggVorbis(bytes.data(), bytes.size(), out, &why)) return Fail(error, path + ": " + why);
  return true;
}

}  // namespace qf
