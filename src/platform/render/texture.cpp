/*
 * Turns image files, encoded bytes or raw pixels into textures. FromPng reads the whole file and
 * passes it to FromMemory, which checks the header before decoding to RGBA. Failures go through
 * Fail, which logs the reason and fills the optional error string. The constructor and SetPixels
 * both rescan the alpha, so hasAlpha() matches the pixels held.
 */
#include "platform/render/texture.h"

#include <fstream>
#include <iterator>

#include "platform/core/debug.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace qf {
namespace {
bool Fail(std::string* error, const std::string& message) {
  Debug::LogWarning(message);
  if (error) *error = message;
  return false;
}
}  // namespace

// Doesn't compare the buffer with the size as FromPixels does; a direct caller must pass width *
// height * 4 bytes, because GetPixel indexes by that layout.
Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
  ScanAlpha();
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
  // Widening before the multiplication avoids int overflow: 32768 x 32768 x 4 is 2^32.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    Fail(nullptr, "texture: " + std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) +
                      "x" + std::to_string(height) + " RGBA image");
    return nullptr;
  }
  return std::make_shared<Texture>(width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::Solid(const Color& c) {
  // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
  auto b = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  auto t = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{b(c.r), b(c.g), b(c.b), b(c.a)});
  t->mipmaps = false;
  t->filterMode = FilterMode::Point;
  return t;
}

std::shared_ptr<Texture> Texture::FromMemory(const uint8_t* data, size_t size, const std::string& label,
                                             std::string* error) {
  if (!data || size == 0) {
    Fail(error, "texture " + label + ": no data");
    return nullptr;
  }
  // stb_image takes the length as an int, so a larger size would not survive the casts below.
  if (size > static_cast<size_t>(INT32_MAX)) {
    Fail(error, "texture " + label + ": file too large");
    return nullptr;
  }
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n)) {
    Fail(error, "texture " + label + ": not a readable image (" + stbi_failure_reason() + ")");
    return nullptr;
  }
  // Refuse absurd sizes before allocating for them.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    Fail(error, "texture " + label + ": unsupported size " + std::to_string(w) + "x" + std::to_string(h));
    return nullptr;
  }
  // The last argument forces four channels whatever the file holds; n still receives the file's
  // own count.
  uint8_t* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!pixels) {
    Fail(error, "texture " + label + ": damaged image (" + stbi_failure_reason() + ")");
    return nullptr;
  }
  std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  auto t = std::make_shared<Texture>(w, h, std::move(rgba));
  t->name = label;
  return t;
}

std::shared_ptr<Texture> Texture::FromPng(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Fail(error, "texture " + path + ": cannot open the file");
    return nullptr;
  }
  // The extra parentheses stop this from parsing as a function declaration. An empty file ends as
  // "no data" in FromMemory.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromMemory(bytes.data(), bytes.size(), path, error);
}

// Coordinates outside the image read the nearest edge pixel, whatever wrapMode says.
Color Texture::GetPixel(int x, int y) const {
  x = Mathf::Clamp(x, 0, width_ - 1);
  y = Mathf::Clamp(y, 0, height_ - 1);
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// On a mismatch the old pixels stay. On success hasAlpha() changes at once, while revision() waits
// for Apply().
bool Texture::SetPixels(std::vector<uint8_t> rgba) {
  if (rgba.size() != pixels_.size()) {
    Fail(nullptr, "texture " + name + ": SetPixels with the wrong size ignored");
    return false;
  }
  pixels_ = std::move(rgba);
  ScanAlpha();
  return true;
}

void Texture::ScanAlpha() {
  hasAlpha_ = false;
  for (size_t i = 3; i < pixels_.size(); i += 4)
    if (pixels_[i] != 255) {
      hasAlpha_ = true;
      return;
    }
}

}  // namespace qf
