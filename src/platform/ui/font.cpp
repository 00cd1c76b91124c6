/*
 * Loads TrueType faces, answers metric queries in em units from caches, and packs glyph distance
 * fields into an atlas that several faces can share. Bake is where the paths meet: it takes a
 * field the prebake thread has finished, or rasterises one itself, then copies it into the atlas
 * and remembers its place. The worker touches only the parsed face, its stop and running flags and
 * the map of finished fields. The metric caches, the baked map and the atlas have no lock, so the
 * calls that use them belong on one thread.
 */
#include "platform/ui/font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/core/debug.h"

namespace qf {

struct Font::Impl {
  stbtt_fontinfo info;
};

// The worker tests the flag before each glyph, so the join waits for at most the glyph in
// progress. It has to happen here, before the members go, because the worker reads the face
// through `this`.
Font::~Font() {
  {
    std::lock_guard<std::mutex> lock(prebakeMutex_);
    stopPrebake_ = true;
  }
  if (prebaker_.joinable()) prebaker_.join();
}

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error, std::shared_ptr<GlyphAtlas> atlas) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open font " + path;
    return nullptr;
  }
  std::unique_ptr<Font> f(new Font());
  // stb_truetype keeps a pointer into these bytes instead of copying them, so data_ must stay
  // unchanged for as long as impl_ is used.
  f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f->impl_ = std::make_unique<Impl>();
  f->atlas_ = atlas ? std::move(atlas) : std::make_shared<GlyphAtlas>();
  // A file under 12 bytes gets offset -1 and takes the error branch without being handed to
  // stb_truetype.
  int offset = f->data_.size() >= 12 ? stbtt_GetFontOffsetForIndex(f->data_.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&f->impl_->info, f->data_.data(), offset)) {
    if (error) *error = path + " is not a TrueType font";
    return nullptr;
  }
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&f->impl_->info, &asc, &desc, &gap);
  // The scale for a one-pixel em makes the metrics em units. With 2048 font units per em, an
  // advance of 1024 becomes 0.5, which is 15 pixels at font size 30.
  f->scale_ = stbtt_ScaleForMappingEmToPixels(&f->impl_->info, 1.0f);
  f->ascent_ = asc * f->scale_;
  f->descent_ = desc * f->scale_;
  f->lineGap_ = gap * f->scale_;
  return f;
}

// Looks a character up once and keeps the result. References into an unordered_map survive later
// insertions, so the returned one stays usable while other characters are added.
const Font::GlyphInfo& Font::Info(uint32_t cp) {
  auto it = info_.find(cp);
  if (it != info_.end()) return it->second;
  GlyphInfo g;
  g.index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
  // Glyph 0 means the face lacks the character. Control characters keep it instead of turning into
  // U+FFFD, and Rasterise applies the same rule so that the advance and the picture belong to the
  // same glyph.
  if (g.index == 0 && cp != 0xFFFD && cp >= 0x20) g.index = stbtt_FindGlyphIndex(&impl_->info, 0xFFFD);
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, g.index, &adv, &lsb);
  g.advance = adv * scale_;
  return info_.emplace(cp, g).first->second;
}

float Font::Advance(uint32_t cp) { return Info(cp).advance; }

// Asks the face directly, since Info would hide a missing character behind its U+FFFD substitute.
bool Font::HasGlyph(uint32_t cp) { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

float Font::Kerning(uint32_t a, uint32_t b) {
  // The left character fills the high 32 bits, so the order counts: "AV" gives 0x4100000056 and
  // "VA" gives 0x5600000041.
  uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
  auto it = kern_.find(key);
  if (it != kern_.end()) return it->second;
  float k = stbtt_GetGlyphKernAdvance(&impl_->info, Info(a).index, Info(b).index) * scale_;
  kern_.emplace(key, k);
  return k;
}

// Creates the texture on the first call; later calls ignore `size`.
UiTexture* GlyphAtlas::Get(int size) {
  if (!texture) {
    texture = std::make_shared<UiTexture>();
    texture->width = texture->height = size;
    texture->channels = 1;
    texture->pixels.assign(static_cast<size_t>(size) * size, 0);
    // A 4x4 opaque block in the corner lets plain colours be drawn from the same texture as text.
    // The first shelf starts to its right, at x 6, and counts the block's height as its own.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) texture->pixels[y * size + x] = 255;
    shelfX = 6;
    shelfY = 0;
    shelfH = 4;
  }
  return texture.get();
}

// Fills shelves from left to right with a pixel between neighbours, and opens a new shelf below
// the tallest item when the row is used up. In a 2048 atlas with shelfX at 2030, a width of 20
// needs 2051, so it moves to x 0 of the next shelf. Get must have created the texture first.
bool GlyphAtlas::Allocate(int w, int h, int* x, int* y) {
  int size = texture->width;
  if (shelfX + w + 1 > size) {
    shelfY += shelfH + 1;
    shelfX = 0;
    shelfH = 0;
  }
  if (shelfY + h > size || w > size) return false;
  *x = shelfX;
  *y = shelfY;
  shelfX += w + 1;
  shelfH = std::max(shelfH, h);
  return true;
}

UiTexture* Font::atlas() { return atlas_->Get(kAtlasSize); }

// Runs between the centres of texels 1 and 2, so even linear filtering reads nothing but the white
// block.
Rect Font::whiteUv() const {
  float s = 1.0f / kAtlasSize;
  return Rect::MinMax(1.5f * s, 1.5f * s, 2.5f * s, 2.5f * s);
}

// Unlike Bake, a failure here does not mark the atlas full: a large picture may not fit where
// glyphs still do. `uv` is written only on success.
bool Font::Pack(int w, int h, const uint8_t* coverage, Rect* uv) {
  int x = 0, y = 0;
  UiTexture* tex = atlas();
  if (w <= 0 || h <= 0 || atlas_->full || !atlas_->Allocate(w, h, &x, &y)) return false;
  for (int row = 0; row < h; ++row)
    std::copy(coverage + row * w, coverage + row * w + w, tex->pixels.begin() + (static_cast<size_t>(y + row) * kAtlasSize + x));
  tex->MarkRowsDirty(y, y + h - 1);
  float s = 1.0f / kAtlasSize;
  *uv = Rect::MinMax(x * s, y * s, (x + w) * s, (y + h) * s);
  return true;
}

// Reads only the face (shared read-only with the prebake worker); the caller frees the field.
unsigned char* Font::Rasterise(uint32_t cp, int* w, int* h, int* xoff, int* yoff) const {
  int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
  if (index == 0 && cp != 0xFFFD && cp >= 0x20) index = stbtt_FindGlyphIndex(&impl_->info, 0xFFFD);
  const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, kBakeSize);
  // The outline has the value 128 and each pixel changes it by 128 / 5 = 25.6, so one pixel
  // outside is about 102 and five pixels outside is 0. DistancePerPixel states the same slope on a
  // 0..1 scale and must change along with it.
  return stbtt_GetGlyphSDF(&impl_->info, scale, index, kPadding, 128, 128.0f / kPadding, w, h, xoff, yoff);
}

void Font::PrebakeInBackground(std::vector<uint32_t> codepoints) {
  // A finished thread stays joinable until the destructor joins it, so a face accepts one list in
  // its lifetime and ignores later ones.
  if (prebaker_.joinable()) return;
  // Set before the thread starts, so prebaking() cannot report false between this call and the
  // worker's first step.
  prebakeRunning_ = true;
  prebaker_ = std::thread([this, list = std::move(codepoints)] {
    for (uint32_t cp : list) {
      {
        std::lock_guard<std::mutex> lock(prebakeMutex_);
        if (stopPrebake_) break;
      }
      Field f;
      // Rasterising happens outside the lock, so Bake waits only for a map operation, not for a
      // whole glyph.
      unsigned char* sdf = Rasterise(cp, &f.w, &f.h, &f.xoff, &f.yoff);
      // A glyph without an outline yields null. Its empty field is stored all the same, which
      // tells Bake that the work is done.
      if (sdf) f.pixels.assign(sdf, sdf + static_cast<size_t>(f.w) * f.h);
      stbtt_FreeSDF(sdf, nullptr);
      std::lock_guard<std::mutex> lock(prebakeMutex_);
      prebaked_.emplace(cp, std::move(f));
    }
    prebakeRunning_ = false;
  });
}

std::vector<uint32_t> Font::CommonCodepoints() {
  // The most frequent letters first: the first screens' texts are ready soonest.
  const std::string ascii =
      "etaoinsrhldcumfpgwybvkxjqzETAOINSRHLDCUMFPGWYBVKXJQZ0123456789.,:!?'-()%/+&\"#$*;<=>@[\\]^_`{|}~";
  std::vector<uint32_t> out(ascii.begin(), ascii.end());
  for (uint32_t c = 0xC0; c <= 0xFF; ++c) out.push_back(c);  // accented Latin letters
  for (uint32_t c : {0xA1u, 0xBFu, 0xAAu, 0xBAu, 0x152u, 0x153u}) out.push_back(c);
  for (uint32_t c = 0x410; c < 0x450; ++c) out.push_back(c);  // Cyrillic А … я
  out.push_back(0x401);                                        // Ё
  out.push_back(0x451);                                        // ё
  return out;
}

// Remembers one result per character, including the empty one for a space or a full atlas, so
// neither is tried again.
const Font::BakedGlyph& Font::Bake(uint32_t cp) {
  auto it = baked_.find(cp);
  if (it != baked_.end()) return it->second;
  BakedGlyph g;
  // Also creates the texture, which Allocate relies on below.
  UiTexture* tex = atlas();
  int w = 0, h = 0, xoff = 0, yoff = 0;
  Field ready;
  bool prebaked = false;
  // A face that never started a worker skips the lock.
  if (prebaker_.joinable()) {
    std::lock_guard<std::mutex> lock(prebakeMutex_);
    if (auto p = prebaked_.find(cp); p != prebaked_.end()) {
      // The field is moved out and its entry erased, because after packing the atlas holds the
      // only copy needed.
      ready = std::move(p->second);
      prebaked_.erase(p);
      prebaked = true;
    }
  }
  unsigned char* sdf = nullptr;
  const unsigned char* field = nullptr;
  if (prebaked) {
    w = ready.w;
    h = ready.h;
    xoff = ready.xoff;
    yoff = ready.yoff;
    if (!ready.pixels.empty()) field = ready.pixels.data();
  } else if (!atlas_->full) {
    field = sdf = Rasterise(cp, &w, &h, &xoff, &yoff);
  }
  if (field && !atlas_->full) {
    int x = 0, y = 0;
    if (atlas_->Allocate(w, h, &x, &y)) {
      for (int row = 0; row < h; ++row)
        std::copy(field + row * w, field + row * w + w, tex->pixels.begin() + (static_cast<size_t>(y + row) * kAtlasSize + x));
      g = {x, y, w, h, static_cast<float>(xoff), static_cast<float>(yoff)};
      tex->MarkRowsDirty(y, y + h - 1);
    } else {
      // One glyph that does not fit closes the atlas for every face sharing it, which also keeps
      // the error to a single log line.
      atlas_->full = true;
      Debug::LogError("font atlas is full; further new characters are not drawn");
    }
  }
  // Null when the field came from the worker or nothing was rasterised; freeing null does nothing.
  stbtt_FreeSDF(sdf, nullptr);
  return baked_.emplace(cp, g).first->second;
}

FontLibrary::FontLibrary() {
  paths_[0] = QF_DEJAVU_FONT;
  std::string p = paths_[0];
  // "X.ttf" gives "X-Bold.ttf"; a path without ".ttf" is used for both faces.
  auto dot = p.rfind(".ttf");
  paths_[1] = dot == std::string::npos ? p : p.substr(0, dot) + "-Bold.ttf";
}

FontLibrary::FontLibrary(std::string regular, std::string bold) {
  paths_[0] = std::move(regular);
  paths_[1] = std::move(bold);
}

Font* FontLibrary::Get(bool bold) {
  int i = bold ? 1 : 0;
  if (!tried_[i]) {
    // Marked before loading, so a bad path is read and logged once, not at every request.
    tried_[i] = true;
    std::string error;
    fonts_[i] = Font::Load(paths_[i], &error, atlas_);
    if (!fonts_[i]) Debug::LogError("interface text: " + error);
  }
  // Without a bold face, bold text is drawn with the regular one.
  if (!fonts_[i] && bold) return Get(false);
  return fonts_[i].get();
}

void FontLibrary::PrebakeInBackground() {
  // If bold fell back to regular, the second pass reaches the same Font, which ignores the
  // repeated request.
  for (bool bold : {false, true})
    if (Font* f = Get(bold)) f->PrebakeInBackground(Font::CommonCodepoints());
}

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length; a stray continuation byte gives 0 and is
    // rejected. For D0 96 the length is 2, the lead leaves 0x10, and adding the low six bits 0x16
    // makes 0x416.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest value each length may encode. C0 80 decodes to 0, below 0x80, so this overlong
    // form is refused, as are surrogates and values above 0x10FFFF.
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      // Skipping a single byte lets decoding pick up at the next valid lead. A text cut off after
      // E2 82 therefore ends in two U+FFFD.
      i += 1;
    } else {
      out.push_back(cp);
      i += len;
    }
  }
  return out;
}

}  // namespace qf
