/*
 * Draws the language flags, the tab faces and the default avatar in code. Shapes are described by
 * distances that are turned into pixel coverage, which gives edges about one pixel soft. Pixels
 * are computed top row first, pass through FlipRows and become sprites with a scale of 2. The
 * getters ask the Pictures cache by key and hand it the drawing function; MakeInBackground queues
 * the same functions under the same keys, so a key changed in one place has to change in the
 * other.
 */
#include "settings/settings_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/texture_gen.h"
#include "platform/ui/picture_cache.h"

namespace game {
using namespace qf;

namespace {

// Our pictures are drawn top row first; sprites take the bottom row first.
std::vector<uint8_t> FlipRows(std::vector<uint8_t> px, int w, int h) {
  // Swaps row y with row h - 1 - y over the upper half: 64 rows take 32 swaps, and an odd height
  // leaves its middle row where it is.
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(px.begin() + y * row, px.begin() + (y + 1) * row, px.begin() + (h - 1 - y) * row);
  return px;
}

// Adding 0.5 before the cast rounds to the nearest value: 0.5 gives 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Signed distance to a rounded box centred at (cx, cy) with half sizes hw, hh and radius r.
float BoxDistance(float x, float y, float cx, float cy, float hw, float hh, float r) {
  // qx and qy tell how far the point lies beyond the box that remains after taking r off each half
  // size. Outside it the corner distance counts, inside it the larger of the two negative values;
  // taking r off gives the rounded outline. The result is negative inside: the centre of a 96 x 96
  // box with r = 20 gives -28 - 20 = -48.
  float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Rounds the corners of a picture and keeps it as a sprite shown at half its pixel size.
SpritePtr Rounded(const TextureGen::Image& im, float radius) {
  std::vector<uint8_t> px = im.rgba;
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      // Coverage is 1 from half a pixel inside the outline, 0 from half a pixel outside, and 0.5
      // on it. It scales the alpha the picture already has.
      float cover = std::clamp(0.5f - BoxDistance(x + 0.5f, y + 0.5f, im.w * 0.5f, im.h * 0.5f, im.w * 0.5f,
                                                  im.h * 0.5f, radius), 0.0f, 1.0f);
      uint8_t& a = px[(static_cast<size_t>(y) * im.w + x) * 4 + 3];
      a = static_cast<uint8_t>(a * cover);
    }
  return Sprite::FromRGBA(im.w, im.h, FlipRows(std::move(px), im.w, im.h), {0, 0, 0, 0}, 2.0f);
}

// Distance from (x, y) to the line through (x0, y0) and (x1, y1).
float LineDistance(float x, float y, float x0, float y0, float x1, float y1) {
  float dx = x1 - x0, dy = y1 - y0;
  // The cross product divided by the length of the line; the two points must differ or this
  // divides by zero.
  return std::fabs(dy * (x - x0) - dx * (y - y0)) / std::sqrt(dx * dx + dy * dy);
}

TextureGen::Image UnionFlag(int w, int h) {
  TextureGen::Image im(w, h, Color::Hex(0x012169));
  const Color white = Color::White(), red = Color::Hex(0xC8102E);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      float d1 = LineDistance(fx, fy, 0, 0, w, h), d2 = LineDistance(fx, fy, 0, h, w, 0);
      float diag = std::min(d1, d2);
      // Later Set calls overwrite earlier ones, so the order builds the layers: white diagonals,
      // red diagonals, white cross, red cross. At h = 64 the white diagonal reaches 6.4 pixels to
      // each side and the red one 2.24.
      if (diag < h * 0.1f) im.Set(x, y, white);
      if (diag < h * 0.035f) im.Set(x, y, red);
      float cx = std::fabs(fx - w * 0.5f), cy = std::fabs(fy - h * 0.5f);
      if (cx < h * 0.17f || cy < h * 0.17f) im.Set(x, y, white);
      if (cx < h * 0.1f || cy < h * 0.1f) im.Set(x, y, red);
    }
  return im;
}

TextureGen::Image PortugalFlag(int w, int h) {
  TextureGen::Image im(w, h, Color::Hex(0xDA291C));
  // Integer arithmetic: for w = 96 the limit is 192 / 5 = 38, so columns 0 to 37 turn green.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 2 / 5; ++x) im.Set(x, y, Color::Hex(0x046A38));
  const float cx = w * 0.4f, cy = h * 0.5f, r = h * 0.24f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // At h = 64 the yellow ring lies between 11.06 and 15.36 pixels from the centre, the red one
      // between 7.68 and 11.06, and the white disc inside that.
      if (d < r && d > r * 0.72f) im.Set(x, y, Color::Hex(0xFFE900));
      if (d <= r * 0.72f && d > r * 0.5f) im.Set(x, y, Color::Hex(0xDA291C));
      if (d <= r * 0.5f) im.Set(x, y, Color::White());
    }
  return im;
}

TextureGen::Image SpainFlag(int w, int h) {
  // Yellow is listed twice so that equal stripes add up to a middle band twice as high as each red
  // one.
  TextureGen::Image im = TextureGen::FlagStripes(w, h, {Color::Hex(0xAA151B), Color::Hex(0xF1BF00),
                                                        Color::Hex(0xF1BF00), Color::Hex(0xAA151B)});
  return im;
}

SpritePtr TabFace(Color top, Color bottom, Color rim) {
  const int n = 96;
  const float r = 20.0f;
  std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float d = BoxDistance(x + 0.5f, y + 0.5f, n * 0.5f, n * 0.5f, n * 0.5f, n * 0.5f, r);
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      float t = static_cast<float>(y) / (n - 1);
      Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t, 1};
      // With n = 96 this covers rows 88 to 95, the last 8, and replaces the gradient there.
      if (y > n - 9) c = rim;  // a darker lip along the bottom edge
      size_t i = (static_cast<size_t>(y) * n + x) * 4;
      px[i] = Byte(c.r);
      px[i + 1] = Byte(c.g);
      px[i + 2] = Byte(c.b);
      px[i + 3] = Byte(cover);
    }
  // The border of r + 4 = 24 pixels takes in both the corner radius of 20 and the 8 rows of rim,
  // so they keep their shape when the tab is stretched.
  return Sprite::FromRGBA(n, n, FlipRows(std::move(px), n, n), {r + 4, r + 4, r + 4, r + 4}, 2.0f);
}

}  // namespace

// Indices run from 0 to 7, and 7 is served by the default case of DrawFlag. Raising the count
// without adding a case repeats that last flag.
constexpr int kFlagCount = 8;

static SpritePtr DrawFlag(int index) {
  const int w = 96, h = 64;
  switch (index) {
    case 0: return Rounded(UnionFlag(w, h), 8.0f);
    case 1: return Rounded(TextureGen::FlagStripes(w, h, {Color::Hex(0xAE1C28), Color::White(), Color::Hex(0x21468B)}), 8.0f);
    case 2: return Rounded(SpainFlag(w, h), 8.0f);
    case 3:
      return Rounded(TextureGen::FlagStripes(w, h, {Color::Hex(0x0055A4), Color::White(), Color::Hex(0xEF4135)}, true), 8.0f);
    case 4: return Rounded(TextureGen::FlagStripes(w, h, {Color::Hex(0x000000), Color::Hex(0xDD0000), Color::Hex(0xFFCE00)}), 8.0f);
    case 5: return Rounded(TextureGen::FlagStripes(w, h, {Color::White(), Color::Hex(0x0039A6), Color::Hex(0xD52B1E)}), 8.0f);
    case 6:
      return Rounded(TextureGen::FlagStripes(w, h, {Color::Hex(0x009246), Color::White(), Color::Hex(0xCE2B37)}, true), 8.0f);
    default: return Rounded(PortugalFlag(w, h), 8.0f);
  }
}

static std::string FlagKey(int index) { return "settings/flag_" + std::to_string(index); }

std::vector<SpritePtr> SettingsArt::LanguageFlags() {
  std::vector<SpritePtr> out;
  for (int i = 0; i < kFlagCount; ++i) out.push_back(Pictures::Get(FlagKey(i), [i] { return DrawFlag(i); }));
  return out;
}

static SpritePtr DrawDefaultAvatar() {
  const int n = 192;
  std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 0);
  const float c = n * 0.5f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      float disc = std::clamp(c - std::hypot(fx - c, fy - c) + 0.5f, 0.0f, 1.0f);
      float t = fy / n;
      Color col{0.35f - 0.12f * t, 0.55f - 0.15f * t, 0.86f - 0.2f * t, 1};
      // The head is a disc of radius 36.48 centred above the middle of the picture, at y = 76.8.
      float head = std::clamp(n * 0.19f - std::hypot(fx - c, fy - n * 0.4f) + 0.5f, 0.0f, 1.0f);
      // The shoulders are an ellipse centred at y = 178.56, near the bottom edge, so mainly its
      // upper part shows. bx and by are in units of its half axes; multiplying by n * 0.2 turns
      // that into a narrow soft edge.
      float bx = (fx - c) / (n * 0.34f), by = (fy - n * 0.93f) / (n * 0.3f);
      float body = std::clamp((1.0f - std::sqrt(bx * bx + by * by)) * n * 0.2f, 0.0f, 1.0f);
      // Taking the larger coverage joins head and shoulders without counting an overlap twice.
      float person = std::max(head, body);
      col = {col.r + (0.93f - col.r) * person, col.g + (0.96f - col.g) * person, col.b + (1.0f - col.b) * person, 1};
      size_t i = (static_cast<size_t>(y) * n + x) * 4;
      px[i] = Byte(col.r);
      px[i + 1] = Byte(col.g);
      px[i + 2] = Byte(col.b);
      // Alpha comes from the disc alone, which cuts the shoulders off at the round outline.
      px[i + 3] = Byte(disc);
    }
  return Sprite::FromRGBA(n, n, FlipRows(std::move(px), n, n), {0, 0, 0, 0}, 2.0f);
}

static SpritePtr DrawTabActive() {
  return TabFace(Color::Hex(0xFFA35C), Color::Hex(0xF0762A), Color::Hex(0xB9531B));
}

static SpritePtr DrawTabInactive() {
  return TabFace(Color::Hex(0x34496E), Color::Hex(0x2A3C5C), Color::Hex(0x1D2A42));
}

SpritePtr SettingsArt::DefaultAvatar() { return Pictures::Get("settings/avatar", DrawDefaultAvatar); }
SpritePtr SettingsArt::TabActive() { return Pictures::Get("settings/tab_active", DrawTabActive); }
SpritePtr SettingsArt::TabInactive() { return Pictures::Get("settings/tab_inactive", DrawTabInactive); }

void SettingsArt::MakeInBackground() {
  std::vector<std::pair<std::string, PictureCache::Maker>> jobs = {
      {"settings/tab_active", DrawTabActive}, {"settings/tab_inactive", DrawTabInactive}, {"settings/avatar", DrawDefaultAvatar}};
  // The index is captured by value because the jobs outlive the loop variable.
  for (int i = 0; i < kFlagCount; ++i) jobs.push_back({FlagKey(i), [i] { return DrawFlag(i); }});
  Pictures::MakeInBackground(std::move(jobs));
}

}  // namespace game
