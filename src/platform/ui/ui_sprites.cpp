/*
 * Computes small white pictures whose alpha comes from a signed distance, negative inside the
 * shape, evaluated at texel centres. Each shape function scales its sizes to texels and hands Make
 * a function from a centred point to alpha. UiSpriteCache makes a picture on the first request for
 * a key, tries to move its alpha into the font atlas through Packed, and returns the same shared
 * sprite from then on.
 */
#include "platform/ui/ui_sprites.h"

#include <cmath>
#include <functional>

#include "platform/ui/font.h"

namespace qf {
namespace {
// Signed distance from p to a rounded box of half-size h and radius r (both centred at 0).
float RoundedBoxDistance(Vector2 p, Vector2 h, float r) {
  // For h = (9, 9) and r = 4 the centre gives q = (-5, -5), so the result is 0 - 5 - 4 = -9, the
  // distance to the nearest side. Past a corner the length term takes over and rounds it.
  Vector2 q = glm::abs(p) - h + Vector2(r);
  return glm::length(glm::max(q, Vector2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// White picture whose alpha is coverage(distance in texture pixels) at each texel centre.
SpritePtr Make(int w, int h, float ppu, Vector4 border, const std::function<float(Vector2)>& alphaAt) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float a = Mathf::Clamp01(alphaAt({x + 0.5f - w * 0.5f, y + 0.5f - h * 0.5f}));
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
  return Sprite::FromRGBA(w, h, std::move(px), border, ppu);
}

// A ramp one texel wide: 1 at d = -0.5, 0.5 on the edge, 0 at d = 0.5.
float Coverage(float d) { return Mathf::Clamp01(0.5f - d); }
}  // namespace

SpritePtr UiSprites::RoundedRect(float radius, float outline, float scale) {
  float r = std::max(0.5f, radius * scale);
  // Radius 8 at scale 2 gives r = 16, size 36, half 17 and borders of 17, which leaves two texels
  // in the middle to stretch.
  int size = static_cast<int>(std::ceil(r)) * 2 + 4;
  float half = size * 0.5f - 1.0f;
  float ow = outline * scale;
  float b = std::ceil(r) + 1.0f;
  return Make(size, size, scale, {b, b, b, b}, [=](Vector2 p) {
    float d = RoundedBoxDistance(p, {half, half}, r);
    float a = Coverage(d);
    // A second ramp removes what lies deeper than ow inside the edge; with ow = 4 alpha is 0.5 at
    // d = -4 and 0 from d = -4.5 inwards.
    if (ow > 0) a *= Mathf::Clamp01(d + ow + 0.5f);
    return a;
  });
}

SpritePtr UiSprites::Circle(float diameter, float scale) {
  int size = std::max(4, static_cast<int>(std::ceil(diameter * scale)) + 2);
  float r = diameter * scale * 0.5f;
  return Make(size, size, scale, {0, 0, 0, 0}, [=](Vector2 p) { return Coverage(glm::length(p) - r); });
}

SpritePtr UiSprites::Ring(float diameter, float width, float scale) {
  int size = std::max(4, static_cast<int>(std::ceil(diameter * scale)) + 2);
  float r = diameter * scale * 0.5f, w = width * scale;
  return Make(size, size, scale, {0, 0, 0, 0}, [=](Vector2 p) {
    float d = glm::length(p);
    return Coverage(d - r) * Mathf::Clamp01(d - (r - w) + 0.5f);
  });
}

SpritePtr UiSprites::SoftShadow(float radius, float blur, float scale) {
  float r = std::max(0.5f, radius * scale), bl = std::max(1.0f, blur * scale);
  int size = static_cast<int>(std::ceil(r + bl)) * 2 + 4;
  // The box is smaller by bl so that the outer falloff fits in the picture: r = 16 and bl = 16
  // give size 68 and half 17.
  float half = size * 0.5f - 1.0f - bl;
  float b = std::ceil(r + bl) + 1.0f;
  return Make(size, size, scale, {b, b, b, b}, [=](Vector2 p) {
    float d = RoundedBoxDistance(p, {half, half}, r);
    // Smooth falloff from the edge of the casting shape to `blur` beyond it.
    float t = Mathf::Clamp01(d / bl * 0.5f + 0.5f);
    // Alpha is 1 at d = -bl, 0.5 on the edge and 0 at d = bl, flattening out at both ends.
    return 1.0f - t * t * (3.0f - 2.0f * t);
  });
}

SpritePtr UiSprites::Arrow(float size, float degrees, float scale) {
  int px = std::max(4, static_cast<int>(std::ceil(size * scale)) + 2);
  float s = size * scale * 0.5f;
  float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), sn = std::sin(a);
  // Pointing right: tip at (0.9 s, 0), back corners at (-0.6 s, +-0.8 s); each edge a half-plane.
  const Vector2 v[3] = {{0.9f * s, 0.0f}, {-0.6f * s, 0.8f * s}, {-0.6f * s, -0.8f * s}};
  return Make(px, px, scale, {0, 0, 0, 0}, [=](Vector2 p) {
    // Picture rows run upward, like the interface's y: turn the point back by `degrees`.
    Vector2 q{c * p.x + sn * p.y, -sn * p.x + c * p.y};
    float d = -1e9f;
    for (int i = 0; i < 3; ++i) {
      Vector2 e = v[(i + 1) % 3] - v[i];
      Vector2 n = glm::normalize(Vector2(e.y, -e.x));
      // The corners run counter-clockwise, so n points outwards and the largest of the three
      // distances is negative only inside the triangle.
      d = std::max(d, glm::dot(n, q - v[i]));
    }
    return Coverage(d);
  });
}

SpritePtr UiSprites::White() { return Sprite::FromRGBA(4, 4, std::vector<uint8_t>(64, 255)); }

SpritePtr UiSpriteCache::Packed(SpritePtr s) {
  if (!s || !atlas_) return s;
  const UiTexture& t = *s->texture;
  std::vector<uint8_t> alpha(static_cast<size_t>(t.width) * t.height);
  // Keeping alpha alone loses nothing because these pictures are white. If packing then fails, the
  // sprite keeps its own texture.
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = t.pixels[i * 4 + 3];
  Rect uv;
  if (!atlas_->Pack(t.width, t.height, alpha.data(), &uv)) return s;
  // Replacing the texture may free the old one, so t must not be read from here on.
  s->texture = atlas_->atlasShared();
  s->uv = uv;
  s->coverageOnly = true;
  return s;
}

SpritePtr UiSpriteCache::RoundedRect(float radius, float outline) {
  // The key starts with a shape number, so a circle and a rectangle of equal size stay apart. The
  // first lookup inserts a null pointer, which the next line fills.
  auto& s = cache_[{0, radius, outline}];
  if (!s) s = Packed(UiSprites::RoundedRect(radius, outline));
  return s;
}

SpritePtr UiSpriteCache::Circle(float diameter) {
  auto& s = cache_[{1, diameter, 0.0f}];
  if (!s) s = Packed(UiSprites::Circle(diameter));
  return s;
}

SpritePtr UiSpriteCache::SoftShadow(float radius, float blur) {
  auto& s = cache_[{2, radius, blur}];
  if (!s) s = Packed(UiSprites::SoftShadow(radius, blur));
  return s;
}

}  // namespace qf
