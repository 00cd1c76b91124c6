/*
 * Paints procedural RGBA8 images on the CPU and turns them into textures. A hash of lattice
 * coordinates and a seed feeds value and gradient noise, Fbm sums either in octaves, and the
 * pattern functions map the result to colours with Mix and Scale. Shape functions draw into an
 * existing image by coverage through Over, while ball skins go through Skin, which shades each
 * pixel by its direction on the sphere. Nothing is kept between calls, so equal arguments give
 * equal images.
 */
#include "platform/render/texture_gen.h"

#include <cmath>

#include "platform/render/texture.h"

namespace qf::TextureGen {
namespace {
constexpr float kTau = 2.0f * Mathf::PI;

// Works in unsigned arithmetic, where overflow wraps by definition, so negative coordinates are
// allowed. The shifts fold high bits down into the low ones that Rand01 keeps.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Keeps 24 bits, which a float holds exactly, and divides by 2^24 - 1, so the range includes both
// 0 and 1.
float Rand01(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFFFF) / 16777215.0f; }
// The remainder of a negative number is negative in C++, hence the second step: Wrap(-1, 4) is (-1
// + 4) % 4 = 3. A period of 0 or less turns wrapping off.
int Wrap(int v, int period) { return period > 0 ? ((v % period) + period) % period : v; }
// Quintic fade whose first and second derivatives are 0 at both ends, so neighbouring noise cells
// join without a crease.
float Smooth(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
uint8_t Byte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }
Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Leaves alpha alone; channels pushed above 1 are cut off when Byte stores them.
Color Scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// src over dst with extra coverage.
Color Over(const Color& dst, const Color& src, float coverage) {
  // Colours are not premultiplied, so each is weighted by its alpha and divided by the resulting
  // alpha. Red at coverage 0.5 over a clear pixel gives alpha 0.5 and still full red, not a
  // darkened one.
  float a = Mathf::Clamp01(src.a * coverage);
  float outA = a + dst.a * (1.0f - a);
  // Both sides are clear here, and going on would divide by zero.
  if (outA <= 0.0f) return Color::Clear();
  auto ch = [&](float s, float d) { return (s * a + d * dst.a * (1.0f - a)) / outA; };
  return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), outA};
}
// Unit direction on the sphere for a skin pixel, matching the sphere primitives' UVs.
Vector3 SphereDir(const Image& img, int x, int y) {
  // Samples pixel centres. v is flipped because row 0 is the top of the image, which belongs to
  // the +Y pole.
  float u = (x + 0.5f) / img.w, v = 1.0f - (y + 0.5f) / img.h;
  float lat = (v - 0.5f) * Mathf::PI, lon = u * kTau;
  // The left edge of the image faces -Z, a quarter of the way across +X, and the middle +Z.
  return {std::cos(lat) * std::sin(lon), std::sin(lat), -std::cos(lat) * std::cos(lon)};
}
template <class F>
Image Skin(int w, F shade) {
  // Half as high as wide, since latitude spans 180 degrees and longitude 360; a width of 1 still
  // gets one row.
  Image img(w, std::max(1, w / 2));
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) img.Set(x, y, shade(SphereDir(img, x, y), x, y));
  return img;
}
// Smooth 0..1 coverage of a band of half-width hw around distance d (in pixels or units).
float Band(float d, float hw, float soft) { return Mathf::Clamp01((hw - std::fabs(d)) / std::max(soft, 1e-4f) + 0.5f); }
}  // namespace

// Negative sizes become 0 and give an empty image, which Get answers with a clear colour and Set
// ignores.
Image::Image(int width, int height, const Color& fill) : w(std::max(width, 0)), h(std::max(height, 0)) {
  rgba.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = Byte(fill.r);
    rgba[i + 1] = Byte(fill.g);
    rgba[i + 2] = Byte(fill.b);
    rgba[i + 3] = Byte(fill.a);
  }
}

// Reads wrap round the edges, while Set drops writes outside them.
Color Image::Get(int x, int y) const {
  if (empty()) return Color::Clear();
  const uint8_t* p = &rgba[(static_cast<size_t>(Wrap(y, h)) * w + Wrap(x, w)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::Set(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
  p[0] = Byte(c.r);
  p[1] = Byte(c.g);
  p[2] = Byte(c.b);
  p[3] = Byte(c.a);
}

// Blends the random values at the four corners of a lattice cell. Wrapping the corners makes the
// noise tile: with period 4, the right corner of cell 3 is lattice point 0 again.
float ValueNoise(float x, float y, int period, uint32_t seed) {
  // floor is needed because a cast alone rounds towards zero and would put -0.5 in cell 0 instead
  // of -1.
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = Smooth(x - x0), fy = Smooth(y - y0);
  auto at = [&](int i, int j) { return Rand01(Wrap(i, period), Wrap(j, period), seed); };
  float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return Mathf::LerpUnclamped(Mathf::LerpUnclamped(a, b, fx), Mathf::LerpUnclamped(c, d, fx), fy);
}

float PerlinNoise(float x, float y, int period, uint32_t seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  // Each corner holds a unit gradient at a random angle and contributes its dot product with the
  // offset from that corner, so the raw noise is 0 at lattice points.
  auto grad = [&](int i, int j, float dx, float dy) {
    float a = Rand01(Wrap(i, period), Wrap(j, period), seed) * kTau;
    return std::cos(a) * dx + std::sin(a) * dy;
  };
  float u = Smooth(fx), v = Smooth(fy);
  float n00 = grad(x0, y0, fx, fy), n10 = grad(x0 + 1, y0, fx - 1, fy);
  float n01 = grad(x0, y0 + 1, fx, fy - 1), n11 = grad(x0 + 1, y0 + 1, fx - 1, fy - 1);
  float n = Mathf::LerpUnclamped(Mathf::LerpUnclamped(n00, n10, u), Mathf::LerpUnclamped(n01, n11, u), v);
  // Raw noise with unit gradients peaks near 0.7071 in two dimensions, and 0.7071 * 0.7071 = 0.5,
  // so the result spreads over 0..1 around 0.5.
  return Mathf::Clamp01(n * 0.7071f + 0.5f);
}

float Fbm(float x, float y, int period, int octaves, uint32_t seed, bool perlin, float gain) {
  float sum = 0, amp = 1, norm = 0;
  // At least one octave runs, so norm can't stay 0 for the division below.
  for (int o = 0; o < std::max(octaves, 1); ++o) {
    // Each octave gets its own seed, so the layers don't repeat one pattern at different scales.
    float n = perlin ? PerlinNoise(x, y, period, seed + o * 101u) : ValueNoise(x, y, period, seed + o * 101u);
    sum += n * amp;
    norm += amp;
    amp *= gain;
    x *= 2;
    y *= 2;
    // Doubles along with the coordinates, so each octave tiles over the same span as the first.
    period *= 2;
  }
  return sum / norm;
}

Image Fill(int w, int h, const Color& c) { return Image(w, h, c); }

Image Noise(int w, int h, const Color& a, const Color& b, int cells, int octaves, uint32_t seed) {
  Image img(w, h);
  cells = std::max(cells, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The image spans exactly as many lattice cells as the period, so opposite edges match when
      // it is tiled.
      float n = Fbm(static_cast<float>(x) / w * cells, static_cast<float>(y) / h * cells, cells, octaves, seed);
      // Summed octaves bunch around 0.5; the stretch widens the contrast, taking 0.7 to 0.2 * 1.8
      // + 0.5 = 0.86.
      img.Set(x, y, Mix(a, b, Mathf::Clamp01((n - 0.5f) * 1.8f + 0.5f)));
    }
  return img;
}

Image Stripes(int w, int h, const Color& a, const Color& b, int count, float angleDeg, float softness) {
  Image img(w, h);
  float ang = angleDeg * Mathf::Deg2Rad;
  Vector2 dir(std::cos(ang), std::sin(ang));
  // Measured in pixels from the width at any angle, so at 90 degrees an image holds h * count / w
  // periods rather than count.
  float period = static_cast<float>(w) / std::max(count, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float t = (dir.x * (x + 0.5f) + dir.y * (y + 0.5f)) / period;
      float f = (t - std::floor(t)) * period;  // 0..period
      // Anti-aliased square wave: b in the second half of each period, 50/50 on the edges.
      float edge = std::min({f, std::fabs(f - period * 0.5f), period - f});
      // k is 0 on a colour boundary and reaches 1 softness pixels away. With period 16 and
      // softness 1, f = 8.5 lies 0.5 past the middle boundary, so k = 0.5 and the mix is 0.75 of
      // b.
      float k = Mathf::Clamp01(edge / std::max(softness, 1e-3f));
      bool inB = f >= period * 0.5f;
      img.Set(x, y, Mix(a, b, inB ? 0.5f + 0.5f * k : 0.5f - 0.5f * k));
    }
  return img;
}

Image Checks(int w, int h, const Color& a, const Color& b, int cellsX, int cellsY) {
  Image img(w, h);
  cellsX = std::max(cellsX, 1);
  cellsY = std::max(cellsY, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Multiplying before dividing spreads uneven sizes: 10 pixels in 3 cells give columns 0-3,
      // 4-6 and 7-9.
      int cx = x * cellsX / std::max(w, 1), cy = y * cellsY / std::max(h, 1);
      img.Set(x, y, ((cx + cy) & 1) ? b : a);
    }
  return img;
}

Image LinearGradient(int w, int h, const Color& from, const Color& to, float angleDeg) {
  Image img(w, h);
  float ang = angleDeg * Mathf::Deg2Rad;
  Vector2 dir(std::cos(ang), -std::sin(ang));  // 90 degrees runs bottom to top
  // lo and hi are the smallest and largest projections of the image corners on dir, so the
  // gradient spans the image at any angle. At 90 degrees and height 100, lo is -100 and hi 0, and
  // the bottom row gets t = 0.005.
  float lo = std::min(0.0f, dir.x * w) + std::min(0.0f, dir.y * h);
  float hi = std::max(0.0f, dir.x * w) + std::max(0.0f, dir.y * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float t = ((x + 0.5f) * dir.x + (y + 0.5f) * dir.y - lo) / std::max(hi - lo, 1e-3f);
      img.Set(x, y, Mix(from, to, Mathf::Clamp01(t)));
    }
  return img;
}

Image RadialGradient(int w, int h, const Color& inner, const Color& outer, float radius) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Offsets are fractions of each side, so an image that isn't square gets an ellipse; radius
      // 0.5 reaches the middle of each edge.
      float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
      float t = std::sqrt(dx * dx + dy * dy) / std::max(radius, 1e-3f);
      img.Set(x, y, Mix(inner, outer, Mathf::Clamp01(t)));
    }
  return img;
}

void Disc(Image& img, float cx, float cy, float radius, const Color& c, float softness) {
  int x0 = std::max(0, static_cast<int>(cx - radius - softness - 1)), x1 = std::min(img.w - 1, static_cast<int>(cx + radius + softness + 1));
  int y0 = std::max(0, static_cast<int>(cy - radius - softness - 1)), y1 = std::min(img.h - 1, static_cast<int>(cy + radius + softness + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // Coverage is one half exactly on the radius and ramps over softness pixels: radius 10,
      // softness 2 and distance 10.5 give -0.25 + 0.5 = 0.25.
      float cov = Mathf::Clamp01((radius - d) / std::max(softness, 1e-3f) + 0.5f);
      if (cov > 0) img.Set(x, y, Over(img.Get(x, y), c, cov));
    }
}

void Ring(Image& img, float cx, float cy, float radius, float thickness, const Color& c, float softness) {
  // radius is the middle of the stroke, so half the thickness lies on either side of it.
  float outer = radius + thickness * 0.5f;
  int x0 = std::max(0, static_cast<int>(cx - outer - softness - 1)), x1 = std::min(img.w - 1, static_cast<int>(cx + outer + softness + 1));
  int y0 = std::max(0, static_cast<int>(cy - outer - softness - 1)), y1 = std::min(img.h - 1, static_cast<int>(cy + outer + softness + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
      float cov = Band(d, thickness * 0.5f, softness);
      if (cov > 0) img.Set(x, y, Over(img.Get(x, y), c, cov));
    }
}

void Rect(Image& img, float x0, float y0, float x1, float y1, const Color& c) {
  // floor and ceil take in partly covered border pixels: x0 = 2.25 starts at pixel 2, which gets
  // coverage 0.75.
  for (int y = std::max(0, static_cast<int>(std::floor(y0))); y < std::min(img.h, static_cast<int>(std::ceil(y1))); ++y)
    for (int x = std::max(0, static_cast<int>(std::floor(x0))); x < std::min(img.w, static_cast<int>(std::ceil(x1))); ++x) {
      // Partial coverage at fractional edges.
      float cx = Mathf::Clamp01(std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0));
      float cy = Mathf::Clamp01(std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0));
      img.Set(x, y, Over(img.Get(x, y), c, cx * cy));
    }
}

// Images of different sizes leave dst unchanged without any report; Multiply and Overlay do the
// same.
void Blend(Image& dst, const Image& src, float opacity) {
  if (dst.w != src.w || dst.h != src.h) return;
  for (int y = 0; y < dst.h; ++y)
    for (int x = 0; x < dst.w; ++x) dst.Set(x, y, Over(dst.Get(x, y), src.Get(x, y), opacity));
}

void Multiply(Image& dst, const Image& src) {
  if (dst.w != src.w || dst.h != src.h) return;
  // Adding 127 rounds to nearest, and a src byte of 255 leaves dst as it was. Alpha is multiplied
  // too, unlike in Overlay.
  for (size_t i = 0; i < dst.rgba.size(); ++i) dst.rgba[i] = static_cast<uint8_t>((dst.rgba[i] * src.rgba[i] + 127) / 255);
}

void Overlay(Image& dst, const Image& src, float opacity) {
  if (dst.w != src.w || dst.h != src.h) return;
  for (size_t i = 0; i < dst.rgba.size(); ++i) {
    if (i % 4 == 3) continue;
    float a = dst.rgba[i] / 255.0f, b = src.rgba[i] / 255.0f;
    // The two branches meet at a = 0.5, and a src value of 0.5 gives back a, so mid grey changes
    // nothing while darker or lighter values shift dst.
    float o = a < 0.5f ? 2 * a * b : 1 - 2 * (1 - a) * (1 - b);
    dst.rgba[i] = Byte(a + (o - a) * opacity);
  }
}

Image Felt(int size, const Color& base, uint32_t seed) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
      float broad = Fbm(u * 4, v * 4, 4, 3, seed);             // soft patches
      float fibre = Fbm(u * 64, v * 64, 64, 2, seed + 7, false);  // fine nap
      float grain = Rand01(x, y, seed + 13);
      // The noise terms can move the brightness by at most 0.11 + 0.08 + 0.035 = 0.225 either side
      // of 0.86.
      float k = 0.86f + (broad - 0.5f) * 0.22f + (fibre - 0.5f) * 0.16f + (grain - 0.5f) * 0.07f;
      img.Set(x, y, Scale(base, k));
    }
  return img;
}

Image MowedFelt(int size, const Color& base, int bands, uint32_t seed) {
  Image img = Felt(size, base, seed);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float t = static_cast<float>(x) / size * bands;
      float s = 0.5f + 0.5f * std::cos(t * kTau);
      // The factor of 4 flattens the cosine into bands with short ramps: s from 0.625 up gives
      // 1.04, and s up to 0.375 gives 0.94. A whole number of bands keeps the image tileable.
      float k = 0.94f + 0.1f * Mathf::Clamp01((s - 0.5f) * 4.0f + 0.5f);
      img.Set(x, y, Scale(img.Get(x, y), k));
    }
  return img;
}

Image Brick(int size, const Color& brick, const Color& mortar, uint32_t seed) {
  Image img(size, size);
  const int rows = 8, cols = 4;
  float bh = static_cast<float>(size) / rows, bw = static_cast<float>(size) / cols, gap = size / 96.0f + 1.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int row = static_cast<int>(y / bh);
      // Odd rows shift by half a brick. The wrap of col below then gives the half brick cut off at
      // the right edge the same tint as its other half at the left edge.
      float fx = x + (row % 2 ? bw * 0.5f : 0.0f);
      int col = static_cast<int>(fx / bw) % cols;
      float lx = std::fmod(fx, bw), ly = std::fmod(static_cast<float>(y), bh);
      float edge = std::min({lx, bw - lx, ly, bh - ly});
      float tint = 0.82f + 0.3f * Rand01(col, row, seed);
      float n = Fbm(static_cast<float>(x) / size * 16, static_cast<float>(y) / size * 16, 16, 3, seed + 3);
      Color b = Scale(brick, tint * (0.85f + 0.3f * n));
      Color m = Scale(mortar, 0.9f + 0.2f * n);
      // Mortar fills everything within gap of a brick's border, then blends into brick over 1.5
      // pixels. At size 256 gap is about 3.7, so a joint is roughly 7 pixels wide.
      img.Set(x, y, Mix(m, b, Mathf::Clamp01((edge - gap) / 1.5f)));
    }
  return img;
}

Image Wood(int size, const Color& light, const Color& dark, uint32_t seed) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
      // Shifts the phase of the 14 rings by up to 2.5 turns, which bends straight stripes into
      // wavy grain.
      float warp = Fbm(u * 3, v * 12, 3, 4, seed) * 2.5f;
      float rings = 0.5f + 0.5f * std::sin((u * 14 + warp) * kTau);
      // 64 cells across but 4 down stretch the noise into thin streaks running down the image.
      float grain = Fbm(u * 64, v * 4, 64, 2, seed + 5, false);
      img.Set(x, y, Mix(light, dark, Mathf::Clamp01(rings * 0.6f + grain * 0.4f)));
    }
  return img;
}

// A faint speckle between 0.97 and 1 times the base colour; no dimples are painted.
Image GolfBallSkin(int w, const Color& base) {
  return Skin(w, [&](Vector3 d, int x, int y) {
    float n = Rand01(x, y, 31);
    return Scale(base, 0.97f + 0.03f * n);
  });
}

Image FootballSkin(int w) {
  // Truncated icosahedron: black pentagons around the 12 icosahedron corners, white hexagons
  // around the 20 face centres, stitched seams where two panels meet.
  const float p = (1.0f + std::sqrt(5.0f)) * 0.5f;
  std::vector<Vector3> corners = {{-1, p, 0}, {1, p, 0}, {-1, -p, 0}, {1, -p, 0}, {0, -1, p}, {0, 1, p},
                                  {0, -1, -p}, {0, 1, -p}, {p, 0, -1}, {p, 0, 1}, {-p, 0, -1}, {-p, 0, 1}};
  // On the unit sphere the dot products below are cosines of angles, and the edge length matches
  // the limit used to find neighbours.
  for (auto& c : corners) c = Vec3::Normalized(c);
  std::vector<Vector3> centres;
  for (size_t a = 0; a < corners.size(); ++a)
    for (size_t b = a + 1; b < corners.size(); ++b)
      for (size_t c = b + 1; c < corners.size(); ++c) {
        float e = 1.1f;  // neighbours on the icosahedron are ~1.05 apart
        // Three corners that are all neighbours form one face, and a < b < c visits each trio
        // once, which yields the 20 centres.
        if (Vec3::Distance(corners[a], corners[b]) < e && Vec3::Distance(corners[b], corners[c]) < e &&
            Vec3::Distance(corners[a], corners[c]) < e)
          centres.push_back(Vec3::Normalized(corners[a] + corners[b] + corners[c]));
      }
  return Skin(w, [&](Vector3 d, int, int) {
    float best = -2, second = -2;
    bool pent = false;
    // Keeps the two highest scores. They become equal where two panels meet, so the gap between
    // them tells how close a pixel is to a seam.
    auto consider = [&](const Vector3& c, bool isPent, float weight) {
      float s = Vec3::Dot(d, c) * weight;
      if (s > best) {
        second = best;
        best = s;
        pent = isPent;
      } else if (s > second) second = s;
    };
    for (auto& c : corners) consider(c, true, 1.0f);
    for (auto& c : centres) consider(c, false, 0.9826f);  // evens the panel edges
    float seam = Mathf::Clamp01((best - second) / 0.012f);
    Color panel = pent ? Color::Hex(0x1B1D22) : Color::Hex(0xF7F7F2);
    return Mix(Color::Hex(0x55575C), panel, 0.35f + 0.65f * seam);
  });
}

Image BasketballSkin(int w) {
  return Skin(w, [&](Vector3 d, int x, int y) {
    // Halving the coordinates makes each grain 2 x 2 pixels.
    float pebble = Rand01(x / 2, y / 2, 77);
    Color base = Scale(Color::Hex(0xD8661F), 0.9f + 0.12f * pebble);
    float hw = 0.018f;
    // The bands at y = 0 and x = 0 are two great circles; the third follows |z| = 0.62 + 0.3 y^2,
    // a curve on the front and another on the back. Taking the maximum joins them without
    // darkening the crossings.
    float seam = std::max({Band(d.y, hw, 0.006f), Band(d.x, hw, 0.006f),
                           Band(std::fabs(d.z) - 0.62f - 0.3f * d.y * d.y, hw, 0.006f)});
    return Mix(base, Color::Hex(0x1E140E), seam);
  });
}

Image TennisSkin(int w) {
  // The seam of a tennis ball: x = a cos t + b cos 3t, y = a sin t - b sin 3t, z = c sin 2t.
  std::vector<Vector3> seam;
  // This c makes the squares of the three coordinates add up to (a + b)^2 = 1, so the seam lies on
  // the unit sphere. Changing a or b needs their sum kept at 1 for that.
  const float a = 0.75f, b = 0.25f, c = 2.0f * std::sqrt(a * b);
  for (int i = 0; i < 256; ++i) {
    float t = i * kTau / 256;
    seam.push_back(Vec3::Normalized({a * std::cos(t) + b * std::cos(3 * t), c * std::sin(2 * t), a * std::sin(t) - b * std::sin(3 * t)}));
  }
  return Skin(w, [&](Vector3 d, int x, int y) {
    float best = -2;
    // The largest dot product belongs to the nearest seam sample, so one acos after the loop is
    // enough. Each pixel tests all 256 samples, which makes large widths slow.
    for (auto& s : seam) best = std::max(best, Vec3::Dot(d, s));
    // Rounding can push a dot product just past 1, where acos would return NaN.
    float dist = std::acos(Mathf::Clamp(best, -1.0f, 1.0f));
    float fuzz = Rand01(x, y, 91);
    Color felt = Scale(Color::Hex(0xCFE43A), 0.9f + 0.12f * fuzz);
    return Mix(felt, Color::Hex(0xF4F6EA), Band(dist, 0.035f, 0.01f));
  });
}

Image StripedBallSkin(int w, const Color& stripe, const Color& base) {
  return Skin(w, [&](Vector3 d, int, int) {
    // d.y is the sine of the latitude, so the stripe reaches about 25 degrees either side of the
    // equator.
    float band = Band(d.y, 0.42f, 0.02f);
    Color c = Mix(base, stripe, band);
    // A white disc on the stripe, front and back.
    float disc = std::max(Band(std::acos(Mathf::Clamp(d.z, -1.0f, 1.0f)), 0.28f, 0.02f),
                          Band(std::acos(Mathf::Clamp(-d.z, -1.0f, 1.0f)), 0.28f, 0.02f));
    // The disc's radius of 0.28 radians reaches d.y of about 0.276, well inside the stripe's 0.42,
    // so band is 1 there and the whole disc shows.
    return Mix(c, base, disc * band);
  });
}

Image FlagStripes(int w, int h, const std::vector<Color>& bands, bool vertical) {
  Image img(w, h);
  if (bands.empty()) return img;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Multiplying first shares out uneven sizes: 3 bands over 160 rows cover rows 0-53, 54-106
      // and 107-159.
      int i = vertical ? x * static_cast<int>(bands.size()) / w : y * static_cast<int>(bands.size()) / h;
      img.Set(x, y, bands[std::min<size_t>(i, bands.size() - 1)]);
    }
  return img;
}

Image FlagCross(int w, int h, const Color& field, const Color& cross, const Color& inner) {
  Image img(w, h, field);
  // The upright sits left of the middle, at 36% of the width; both arms take their thickness from
  // the height.
  float t = h * 0.22f, cx = w * 0.36f;
  Rect(img, cx - t * 0.5f, 0, cx + t * 0.5f, static_cast<float>(h), cross);
  Rect(img, 0, h * 0.5f - t * 0.5f, static_cast<float>(w), h * 0.5f + t * 0.5f, cross);
  // An inner colour with alpha 0 leaves a plain cross. Otherwise the narrower cross goes on top,
  // so it must be drawn second.
  if (inner.a > 0) {
    float ti = t * 0.45f;
    Rect(img, cx - ti * 0.5f, 0, cx + ti * 0.5f, static_cast<float>(h), inner);
    Rect(img, 0, h * 0.5f - ti * 0.5f, static_cast<float>(w), h * 0.5f + ti * 0.5f, inner);
  }
  return img;
}

Image FlagDisc(int w, int h, const Color& field, const Color& disc) {
  Image img(w, h, field);
  Disc(img, w * 0.5f, h * 0.5f, h * 0.3f, disc, 1.2f);
  return img;
}

Image FlagChequered(int w, int h, int cells) {
  // cells counts rows, and the columns follow the aspect ratio, rounded down: 8 cells at 256 x 160
  // give 12 columns.
  return Checks(w, h, Color::Hex(0xF5F5F5), Color::Hex(0x151515), cells * w / std::max(h, 1), cells);
}

Image SoftDisc(int size, float hardness) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // t is 1 out to hardness and falls to 0 at the rim, and the next step smooths it: hardness
      // 0.5 at r = 0.75 gives t = 0.5 and alpha 0.5. The corners lie beyond r = 1 and stay clear.
      float t = Mathf::Clamp01((1.0f - r) / std::max(1.0f - hardness, 1e-3f));
      img.Set(x, y, Color(0, 0, 0, t * t * (3 - 2 * t)));
    }
  return img;
}

std::shared_ptr<Texture> ToTexture(const Image& img, const std::string& name) {
  // The pixels are copied, so img can still be changed or reused. An empty image gives nullptr, so
  // callers need to check before using the result.
  auto t = Texture::FromPixels(img.w, img.h, img.rgba);
  if (t) t->name = name;
  return t;
}

}  // namespace qf::TextureGen
