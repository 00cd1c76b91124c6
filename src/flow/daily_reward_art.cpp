/*
 * Paints the popup's pictures in code. Each shape is a function giving the distance to its edge,
 * Cover turns that into coverage, Canvas::Paint blends a colour through it, and ToSprite converts
 * the result to bytes. Layers are painted back to front, so the order of the Paint calls decides
 * what hides what. The public getters and MakeInBackground pass the same draw functions to
 * Pictures under the same keys.
 */
#include "flow/daily_reward_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/picture_cache.h"

namespace game {
using namespace qf;

namespace {

// Adding 0.5 rounds to the nearest step instead of down: 0.5 becomes 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Signed distance to a box with rounded corners, negative inside; hw and hh are half sizes. It
// measures to a box shrunk by r, then takes r off. With half sizes of 10, r 2 and a point 13 to
// the right of the centre, qx is 13 - 8 = 5 and the result 5 - 2 = 3.
float BoxDistance(float x, float y, float cx, float cy, float hw, float hh, float r) {
  float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// A square picture painted layer by layer; y grows downwards while painting.
struct Canvas {
  int n;
  std::vector<float> px;  // premultiplied-free straight RGBA
  explicit Canvas(int size) : n(size), px(static_cast<size_t>(size) * size * 4, 0.0f) {}

  // Paints colour c (from colourAt when given) where coverage(x, y) > 0, over what is there.
  void Paint(const std::function<float(float, float)>& coverage, Color c,
             const std::function<Color(float, float)>& colourAt = nullptr) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Coverage is sampled at the pixel's centre.
        float fx = x + 0.5f, fy = y + 0.5f;
        float a = coverage(fx, fy);
        if (a <= 0) continue;
        Color col = colourAt ? colourAt(fx, fy) : c;
        a *= col.a;
        float* p = &px[(static_cast<size_t>(y) * n + x) * 4];
        // Opacity of the new layer over the old one. Colours are stored unmultiplied, so the blend
        // below weighs each by its opacity and divides by oa; half coverage over an opaque pixel
        // gives an even mix and oa 1.
        float oa = a + p[3] * (1 - a);
        for (int k = 0; k < 3; ++k) {
          float src = k == 0 ? col.r : k == 1 ? col.g : col.b;
          // oa is 0 when a fully transparent colour lands on an empty pixel; the test avoids
          // dividing by it.
          p[k] = oa > 0 ? (src * a + p[k] * p[3] * (1 - a)) / oa : 0;
        }
        // Stored after the colour loop, which still needs the old opacity.
        p[3] = oa;
      }
  }
  SpritePtr ToSprite(Vector4 border = {0, 0, 0, 0}) const {
    std::vector<uint8_t> out(px.size());
    for (int y = 0; y < n; ++y)  // sprites take the bottom row first
      for (int x = 0; x < n * 4; ++x)
        out[static_cast<size_t>(n - 1 - y) * n * 4 + x] = Byte(px[static_cast<size_t>(y) * n * 4 + x]);
    return Sprite::FromRGBA(n, n, std::move(out), border, 2.0f);
  }
};

// Opacity is fixed at 1, so in gradients the coverage alone decides how solid a pixel is.
Color Mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1}; }

SpritePtr CardFace(Color top, Color bottom, Color lip) {
  const int n = 128;
  const float r = 26;
  Canvas c(n);
  // The whole tile is painted in the lip colour, then the face goes over it 8 pixels shorter and
  // flush with the top. That leaves an 8-pixel strip of lip along the bottom.
  c.Paint([&](float x, float y) { return Cover(BoxDistance(x, y, n / 2.0f, n / 2.0f, n / 2.0f, n / 2.0f, r)); }, lip);
  c.Paint([&](float x, float y) { return Cover(BoxDistance(x, y, n / 2.0f, n / 2.0f - 4, n / 2.0f, n / 2.0f - 4, r)); },
          top, [&](float, float y) { return Mix(top, bottom, y / n); });
  // The borders, 32 and 36, are wider than the corner radius of 26, so the rounded corners stay
  // outside the part that stretches.
  return c.ToSprite({r + 6, r + 10, r + 6, r + 6});
}

}  // namespace

static SpritePtr DrawCardActive() {
  return CardFace(Color::Hex(0x43DCCB), Color::Hex(0x1C9F92), Color::Hex(0x137168));
}

static SpritePtr DrawCardInactive() {
  return CardFace(Color::Hex(0x5B6B85), Color::Hex(0x414E66), Color::Hex(0x2C3547));
}

static SpritePtr DrawCoin(bool active) {
  const int n = 128;
  const float c0 = n / 2.0f;
  Color rim = active ? Color::Hex(0xE09A12) : Color::Hex(0x7D8799);
  Color face = active ? Color::Hex(0xFFC83D) : Color::Hex(0xAEB6C4);
  Color light = active ? Color::Hex(0xFFE48A) : Color::Hex(0xD3D8E0);
  Color mark = active ? Color::Hex(0xC97F0A) : Color::Hex(0x6E7889);
  Canvas c(n);
  auto disc = [&](float r, float dy = 0) {
    // The inner function copies r and dy, which are gone once disc returns.
    return [=](float x, float y) { return Cover(std::hypot(x - c0, y - c0 - dy) - r); };
  };
  // The rim is centred 2 lower and the face 2 higher. Their tops meet, while 8 pixels of rim show
  // at the bottom as the coin's thickness.
  c.Paint(disc(60, 2), rim);
  // The factor 1.4 ends the gradient early: the plain face colour is reached at about y 91 of 128.
  c.Paint(disc(56, -2), face, [&](float, float y) { return Mix(light, face, std::clamp(y / n * 1.4f, 0.0f, 1.0f)); });
  c.Paint([&](float x, float y) { float d = std::hypot(x - c0, y - c0 + 2); return Cover(std::fabs(d - 42) - 3); }, rim);
  // A golf flag pressed into the coin.
  c.Paint([&](float x, float y) { return Cover(BoxDistance(x, y, c0 - 8, c0, 3.5f, 26, 2)); }, mark);
  c.Paint([&](float x, float y) {
    // t runs from 0 to 1 over the flag's 22-pixel height, starting at the top of the pole. The
    // right edge reaches furthest, 26 pixels, at t 0.5, which makes a triangle pointing right.
    float t = (y - (c0 - 26)) / 22.0f;
    if (t < 0 || t > 1) return 0.0f;
    float right = c0 - 5 + 26 * (1 - std::fabs(t - 0.5f) * 2);
    return Cover(std::max(c0 - 5 - x, x - right));
  }, mark);
  return c.ToSprite();
}

static SpritePtr DrawPadlock() {
  const int n = 96;
  Canvas c(n);
  Color body = Color::Hex(0xE4E9F1), dark = Color::Hex(0x414E66);
  c.Paint([&](float x, float y) {
    float d = std::hypot(x - 48, y - 42);
    // Above y 44 the shackle is a ring of radius 20; below it, two straight legs at 48 - 20 and 48
    // + 20 carry on. They are cut at y 58, hidden by the body painted next, which starts at y 42.
    return y < 44 ? Cover(std::fabs(d - 20) - 6) : Cover(std::min(std::fabs(x - 28), std::fabs(x - 68)) - 6) * (y < 58 ? 1.0f : 0.0f);
  }, body);
  c.Paint([&](float x, float y) { return Cover(BoxDistance(x, y, 48, 66, 34, 24, 8)); }, body);
  // Taking the larger coverage joins the round hole and the slot into one keyhole.
  c.Paint([&](float x, float y) { return std::max(Cover(std::hypot(x - 48, y - 62) - 7), Cover(BoxDistance(x, y, 48, 72, 3.5f, 10, 2))); }, dark);
  return c.ToSprite();
}

static SpritePtr DrawLaser() {
  const int n = 96;
  Canvas c(n);
  c.Paint([&](float x, float y) { return Cover(std::hypot(x - 48, y - 48) - 46); }, Color::Hex(0xE5484D));
  c.Paint([&](float x, float y) { return Cover(std::hypot(x - 48, y - 48) - 40); }, Color::Hex(0xFF6B6B));
  // A dotted beam leaving a small emitter, as the aim line draws it.
  c.Paint([&](float x, float y) { return Cover(BoxDistance(x, y, 30, 62, 12, 9, 4)); }, Color::Hex(0x2C3547));
  for (int k = 0; k < 4; ++k) {
    // Each dot lies 11 further right and 9 higher than the last, and the radius shrinks from 5 to
    // 3.2.
    float px = 46 + k * 11.0f, py = 56 - k * 9.0f;
    c.Paint([=](float x, float y) { return Cover(std::hypot(x - px, y - py) - (5.0f - k * 0.6f)); }, Color::White());
  }
  return c.ToSprite();
}

static SpritePtr DrawGift() {
  const int n = 160;
  Canvas c(n);
  Color box = Color::Hex(0xFF8A3D), boxDark = Color::Hex(0xD9631C), ribbon = Color::Hex(0xFFC83D);
  c.Paint([&](float x, float y) { return Cover(BoxDistance(x, y, 80, 104, 56, 44, 10)); }, box,
          [&](float, float y) { return Mix(box, boxDark, (y - 60) / 88); });
  c.Paint([&](float x, float y) { return Cover(BoxDistance(x, y, 80, 62, 66, 16, 8)); }, Color::Hex(0xFFA35C));
  c.Paint([&](float x, float y) { return Cover(BoxDistance(x, y, 80, 100, 10, 56, 2)); }, ribbon);
  c.Paint([&](float x, float y) {
    // The two loops of the bow are ellipses. Their distance is in units of the ellipse's own size,
    // so the factor 12 below brings it roughly back to pixels, as Cover expects.
    float l = std::hypot((x - 58) / 22, (y - 36) / 13) - 1, r = std::hypot((x - 102) / 22, (y - 36) / 13) - 1;
    return Cover(std::min(l, r) * 12);
  }, ribbon);
  c.Paint([&](float x, float y) { return Cover(std::hypot(x - 80, y - 42) - 11); }, Color::Hex(0xE9A91F));
  return c.ToSprite();
}

SpritePtr DailyRewardArt::CardActive() { return Pictures::Get("daily_reward/card_active", DrawCardActive); }
SpritePtr DailyRewardArt::CardInactive() { return Pictures::Get("daily_reward/card_inactive", DrawCardInactive); }
SpritePtr DailyRewardArt::Coin(bool active) {
  // Each state has its own key, so the bright and the grey coin are kept apart.
  return Pictures::Get(active ? "daily_reward/coin" : "daily_reward/coin_grey", [active] { return DrawCoin(active); });
}
SpritePtr DailyRewardArt::Padlock() { return Pictures::Get("daily_reward/padlock", DrawPadlock); }
SpritePtr DailyRewardArt::Laser() { return Pictures::Get("daily_reward/laser", DrawLaser); }
SpritePtr DailyRewardArt::Gift() { return Pictures::Get("daily_reward/gift", DrawGift); }

void DailyRewardArt::MakeInBackground() {
  // These keys must match the getters', or a picture made here is not the one they ask for.
  Pictures::MakeInBackground({{"daily_reward/card_active", DrawCardActive},
                              {"daily_reward/card_inactive", DrawCardInactive},
                              {"daily_reward/coin", [] { return DrawCoin(true); }},
                              {"daily_reward/coin_grey", [] { return DrawCoin(false); }},
                              {"daily_reward/padlock", DrawPadlock},
                              {"daily_reward/laser", DrawLaser},
                              {"daily_reward/gift", DrawGift}});
}

}  // namespace game
