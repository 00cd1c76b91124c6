// Font: one TrueType face read with stb_truetype. Metrics (advances, kerning, line metrics) come
// straight from the file, so measuring and laying out text needs no GL. Glyphs are rasterised on
// first use as signed-distance fields into the face's atlas (one channel, 2048x2048), so one
// bitmap serves every font size, outline and shadow. Every glyph of the face can be drawn
// (all of Latin and Cyrillic in DejaVu Sans); a character the face lacks draws as U+FFFD.
// PrebakeInBackground rasterises a list of glyphs on a worker thread; Bake then only copies a
// finished one into the atlas, so the first frames that show text do not rasterise it.
// FontLibrary holds the regular and bold DejaVu Sans faces an interface uses, loaded on demand.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/ui/sprite.h"

namespace qf {

// One-channel atlas texture shared by the faces of a FontLibrary, packed in shelves.
struct GlyphAtlas {
  std::shared_ptr<UiTexture> texture;
  int shelfX = 0, shelfY = 0, shelfH = 0;
  bool full = false;

  UiTexture* Get(int size);
  bool Allocate(int w, int h, int* x, int* y);
};

class Font {
 public:
  static constexpr float kBakeSize = 40.0f;  // em size of the distance fields, pixels
  static constexpr int kPadding = 5;         // distance-field reach beyond the outline, pixels
  static constexpr int kAtlasSize = 2048;

  struct BakedGlyph {
    int x = 0, y = 0, w = 0, h = 0;  // atlas pixels, y down from the first row
    float xoff = 0, yoff = 0;        // bitmap top-left from the pen, bake pixels, y down
  };

  // Null with a message when the file is missing or not a font.
  static std::unique_ptr<Font> Load(const std::string& path, std::string* error,
                                    std::shared_ptr<GlyphAtlas> atlas = nullptr);
  ~Font();

  // Line metrics and advances in em units (multiply by the font size in pixels).
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative
  float lineGap() const { return lineGap_; }
  float Advance(uint32_t codepoint);
  float Kerning(uint32_t left, uint32_t right);
  bool HasGlyph(uint32_t codepoint);

  // Rasterises on first use; a glyph with no outline (space) has w == h == 0.
  const BakedGlyph& Bake(uint32_t codepoint);
  // Rasterises these glyphs on a worker thread, in order (the destructor stops it).
  void PrebakeInBackground(std::vector<uint32_t> codepoints);
  // Whether the worker is still rasterising.
  bool prebaking() const { return prebakeRunning_; }
  // The letters of the game's languages: ASCII, the Latin accents of its European languages, and
  // Russian's Cyrillic.
  static std::vector<uint32_t> CommonCodepoints();
  // Distance-field value change per bake pixel (0..1 scale).
  static float DistancePerPixel() { return 128.0f / kPadding / 255.0f; }

  // Copies a one-channel picture (rows bottom to top) into the atlas; false when it is full.
  bool Pack(int width, int height, const uint8_t* coverage, Rect* uv);
  std::shared_ptr<UiTexture> atlasShared() {
    atlas();
    return atlas_->texture;
  }

  // The atlas (allocated at the first bake) and a fully inside texel rectangle in it.
  UiTexture* atlas();
  Rect whiteUv() const;
  int bakedCount() const { return static_cast<int>(baked_.size()); }

 private:
  Font() = default;
  struct GlyphInfo {
    int index = 0;
    float advance = 0;
  };
  const GlyphInfo& Info(uint32_t codepoint);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<unsigned char> data_;
  float scale_ = 0;  // font units to em
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::unordered_map<uint32_t, GlyphInfo> info_;
  std::unordered_map<uint64_t, float> kern_;
  std::unordered_map<uint32_t, BakedGlyph> baked_;
  std::shared_ptr<GlyphAtlas> atlas_;

  // Distance fields made by the prebake worker, waiting to be packed.
  struct Field {
    int w = 0, h = 0, xoff = 0, yoff = 0;
    std::vector<uint8_t> pixels;
  };
  unsigned char* Rasterise(uint32_t codepoint, int* w, int* h, int* xoff, int* yoff) const;
  std::mutex prebakeMutex_;
  std::unordered_map<uint32_t, Field> prebaked_;
  bool stopPrebake_ = false;
  std::atomic<bool> prebakeRunning_{false};
  std::thread prebaker_;
};

class FontLibrary {
 public:
  FontLibrary();
  FontLibrary(std::string regularPath, std::string boldPath);
  // Null when the face cannot be loaded (logged once).
  Font* Get(bool bold);
  // Loads both faces and prebakes the common letters of each (see Font::PrebakeInBackground).
  void PrebakeInBackground();

 private:
  std::string paths_[2];
  std::shared_ptr<GlyphAtlas> atlas_ = std::make_shared<GlyphAtlas>();
  std::unique_ptr<Font> fonts_[2];
  bool tried_[2] = {false, false};
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace qf
