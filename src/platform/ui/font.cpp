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

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error, std::shared_ptr<GlyphAtlas> atlas) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open font " + path;
    return nullptr;
  }
  std::unique_ptr<Font> f(new Font());
  f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f->impl_ = std::make_unique<Impl>();
  f->atlas_ = atlas ? std::move(atlas) : std::make_shared<GlyphAtlas>();
  int offset = f->data_.size() >= 12 ? stbtt_GetFontOffsetForIndex(f->data_.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&f->impl_->info, f->data_.data(), offset)) {
    if (error) *error = path + " is not a TrueType font";
    return nullptr;
  }
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&f->impl_->info, &asc, &desc, &gap);
  f->scale_ = stbtt_ScaleForMappingEmToPixels(&f->impl_->info, 1.0f);
  f->ascent_ = asc * f->scale_;
  f->descent_ = desc * f->scale_;
  f->lineGap_ = gap * f->scale_;
  return f;
}

const Font::GlyphInfo& Font::Info(uint32_t cp) {
  auto it = info_.find(cp);
  if (it != info_.end()) return it->second;
  GlyphInfo g;
  g.index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
  if (g.index == 0 && cp != 0xFFFD && cp >= 0x20) g.index = stbtt_FindGlyphIndex(&impl_->info, 0xFFFD);
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, g.index, &adv, &lsb);
  g.advance = adv * scale_;
  return info_.emplace(cp, g).first->second;
}

float Font::Advance(uint32_t cp) { return Info(cp).advance; }

bool Font::HasGlyph(uint32_t cp) { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

float Font::Kerning(uint32_t a, uint32_t b) {
  uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
  auto it = kern_.find(key);
  if (it != kern_.end()) return it->second;
  float k = stbtt_GetGlyphKernAdvance(&impl_->info, Info(a).index, Info(b).index) * scale_;
  kern_.emplace(key, k);
  return k;
}

UiTexture* GlyphAtlas::Get(int size) {
  if (!texture) {
    texture = std::make_shared<UiTexture>();
    texture->width = texture->height = size;
    texture->channels = 1;
    texture->pixels.assign(static_cast<size_t>(size) * size, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) texture->pixels[y * size + x] = 255;
    shelfX = 6;
    shelfY = 0;
    shelfH = 4;
  }
  return texture.get();
}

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

Rect Font::whiteUv() const {
  float s = 1.0f / kAtlasSize;
  return Rect::MinMax(1.5f * s, 1.5f * s, 2.5f * s, 2.5f * s);
}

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

const Font::BakedGlyph& Font::Bake(uint32_t cp) {
  auto it = baked_.find(cp);
  if (it != baked_.end()) return it->second;
  BakedGlyph g;
  UiTexture* tex = atlas();
  int w = 0, h = 0, xoff = 0, yoff = 0;
  float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, kBakeSize);
  unsigned char* sdf = atlas_->full ? nullptr
                             : stbtt_GetGlyphSDF(&impl_->info, scale, Info(cp).index, kPadding, 128,
                                                 128.0f / kPadding, &w, &h, &xoff, &yoff);
  if (sdf) {
    int x = 0, y = 0;
    if (atlas_->Allocate(w, h, &x, &y)) {
      for (int row = 0; row < h; ++row)
        std::copy(sdf + row * w, sdf + row * w + w, tex->pixels.begin() + (static_cast<size_t>(y + row) * kAtlasSize + x));
      g = {x, y, w, h, static_cast<float>(xoff), static_cast<float>(yoff)};
      tex->MarkRowsDirty(y, y + h - 1);
    } else {
      atlas_->full = true;
      Debug::LogError("font atlas is full; further new characters are not drawn");
    }
    stbtt_FreeSDF(sdf, nullptr);
  }
  return baked_.emplace(cp, g).first->second;
}

FontLibrary::FontLibrary() {
  paths_[0] = QF_DEJAVU_FONT;
  std::string p = paths_[0];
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
    tried_[i] = true;
    std::string error;
    fonts_[i] = Font::Load(paths_[i], &error, atlas_);
    if (!fonts_[i]) Debug::LogError("interface text: " + error);
  }
  if (!fonts_[i] && bold) return Get(false);
  return fonts_[i].get();
}

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      i += 1;
    } else {
      out.push_back(cp);
      i += len;
    }
  }
  return out;
}

}  // namespace qf
