// Ogg Vorbis files for the sound cache: encoding float samples (libvorbisenc) and decoding back to
// 16-bit PCM (libvorbisfile). The encoder records the frame count in a comment tag; the reader
// checks it, so a file cut short or with damaged pages is refused rather than played in part.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio/wav.h"

namespace qf {

// Encodes interleaved samples (-1..1) at a VBR quality (-0.1 … 1.0) into a file image.
bool EncodeOggVorbis(const float* samples, size_t frames, int sampleRate, int channels, float quality,
                     std::vector<unsigned char>* out, std::string* error);
// Decodes a whole file image; false with a one-line reason for a damaged, partial or foreign file.
bool DecodeOggVorbis(const unsigned char* bytes, size_t size, WavData* out, std::string* error);

// Files: written through a fresh temporary file and a rename (WritePrivateFile), so a crash or
// another process writing the same name never leaves a half file under the final name.
bool WriteOggVorbis(const std::string& path, const float* samples, size_t frames, int sampleRate, int channels,
                    float quality, std::string* error);
bool ReadOggVorbis(const std::string& path, WavData* out, std::string* error);

}  // namespace qf
