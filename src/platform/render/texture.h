// Texture: RGBA8 pixels kept on the CPU (top row first) plus sampling settings. The renderer
// uploads lazily and again after Apply(). Loading never throws: a bad file gives nullptr and a
// logged reason.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gpu_handle.h"

namespace qf {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp, Mirror };

class Texture {
 public:
  Texture(int width, int height, std::vector<uint8_t> rgba);

  // PNG (or any format stb_image reads) from a file; nullptr and a log line on failure.
  static std::shared_ptr<Texture> FromPng(const std::string& path, std::string* error = nullptr);
  // Encoded image bytes in memory; nullptr and a log line on failure.
  static std::shared_ptr<Texture> FromMemory(const uint8_t* data, size_t size, const std::string& label,
                                             std::string* error = nullptr);
  // Raw RGBA8 pixels, top row first; nullptr when the size does not match w*h*4.
  static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
  // A 1x1 texture of one colour.
  static std::shared_ptr<Texture> Solid(const Color& c);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  bool hasAlpha() const { return hasAlpha_; }
  Color GetPixel(int x, int y) const;

  // Replace the pixels (size must match); takes effect on the next Apply().
  bool SetPixels(std::vector<uint8_t> rgba);
  void Apply() { ++revision_; }
  uint64_t revision() const { return revision_; }

  std::string name;
  FilterMode filterMode = FilterMode::Trilinear;
  WrapMode wrapMode = WrapMode::Repeat;
  bool mipmaps = true;
  bool srgb = true;         // colour data (decoded to linear when sampled)
  float anisoLevel = 4.0f;  // used where the GPU supports it

  mutable std::shared_ptr<GpuHandle> gpu;  // the backend's copy

 private:
  void ScanAlpha();
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  bool hasAlpha_ = false;
  uint64_t revision_ = 1;
};

}  // namespace qf
