// TextureGen: a small procedural picture toolkit for the game's generated content — tileable
// noise, stripes, checks, discs and rings, gradients, blending — and ready-made pictures built
// from them (felt, brick, wood, ball skins, flags). Images are RGBA8, row 0 at the top.
// Everything is deterministic for a given seed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace qf {

class Texture;

namespace TextureGen {

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;

  Image() = default;
  Image(int width, int height, const Color& fill = Color::Clear());
  bool empty() const { return w <= 0 || h <= 0; }
  Color Get(int x, int y) const;  // wraps around the edges
  void Set(int x, int y, const Color& c);
};

// Noise in [0, 1] that tiles with the given period (in lattice cells) on both axes.
float ValueNoise(float x, float y, int period, uint32_t seed);
float PerlinNoise(float x, float y, int period, uint32_t seed);
// Sum of octaves, each twice the frequency and `gain` times the amplitude; in [0, 1].
float Fbm(float x, float y, int period, int octaves, uint32_t seed, bool perlin = true, float gain = 0.5f);

Image Fill(int w, int h, const Color& c);
// Tileable noise between two colours; cells = lattice cells across the image.
Image Noise(int w, int h, const Color& a, const Color& b, int cells, int octaves, uint32_t seed);
// count stripes of a and b across the image at angleDeg (0 = vertical bands); softness in pixels.
Image Stripes(int w, int h, const Color& a, const Color& b, int count, float angleDeg = 0.0f, float softness = 1.0f);
Image Checks(int w, int h, const Color& a, const Color& b, int cellsX, int cellsY);
Image LinearGradient(int w, int h, const Color& from, const Color& to, float angleDeg = 90.0f);
Image RadialGradient(int w, int h, const Color& inner, const Color& outer, float radius = 0.5f);

// Shapes drawn over an image with coverage-based anti-aliasing; positions and sizes in pixels.
void Disc(Image& img, float cx, float cy, float radius, const Color& c, float softness = 1.0f);
void Ring(Image& img, float cx, float cy, float radius, float thickness, const Color& c, float softness = 1.0f);
void Rect(Image& img, float x0, float y0, float x1, float y1, const Color& c);

// dst = src over dst, src scaled by opacity (sizes must match; otherwise dst is unchanged).
void Blend(Image& dst, const Image& src, float opacity = 1.0f);
void Multiply(Image& dst, const Image& src);
// Photoshop-style overlay: darkens darks and lightens lights of dst by src.
void Overlay(Image& dst, const Image& src, float opacity = 1.0f);

// Ready-made pictures.
Image Felt(int size, const Color& base, uint32_t seed = 1);
Image MowedFelt(int size, const Color& base, int bands, uint32_t seed = 1);
Image Brick(int size, const Color& brick, const Color& mortar, uint32_t seed = 2);
Image Wood(int size, const Color& light, const Color& dark, uint32_t seed = 3);
// Ball skins, mapped like the sphere primitives (u = longitude, v = latitude).
Image GolfBallSkin(int w, const Color& base = Color::White());
Image FootballSkin(int w);
Image BasketballSkin(int w);
Image TennisSkin(int w);
Image StripedBallSkin(int w, const Color& stripe, const Color& base = Color::White());
// Flags: horizontal (or vertical) bands, a Nordic cross, a disc, a chequered racing flag.
Image FlagStripes(int w, int h, const std::vector<Color>& bands, bool vertical = false);
Image FlagCross(int w, int h, const Color& field, const Color& cross, const Color& inner = Color::Clear());
Image FlagDisc(int w, int h, const Color& field, const Color& disc);
Image FlagChequered(int w, int h, int cells = 6);
// A soft round shadow: black with alpha falling from the centre to a clear edge.
Image SoftDisc(int size, float hardness = 0.35f);

std::shared_ptr<Texture> ToTexture(const Image& img, const std::string& name = "");
// Writes a PNG; false with the reason on failure.
bool SavePng(const Image& img, const std::string& path, std::string* error = nullptr);

}  // namespace TextureGen
}  // namespace qf
