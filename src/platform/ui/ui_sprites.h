// Pictures made in code for a finished look without image files: anti-aliased rounded
// rectangles (9-sliced, so one small texture fits any size), circles, rings and soft shadows.
// All are white (tint them with Image.color) and made at `scale` texture pixels per reference
// unit (2 keeps them sharp up to 1440p). UiSpriteCache keeps one of each kind per interface.
#pragma once

#include <map>
#include <tuple>

#include "platform/ui/sprite.h"

namespace qf {

class UiSprites {
 public:
  // Rounded rectangle with corner radius in reference units; outlineWidth > 0 gives a frame.
  static SpritePtr RoundedRect(float radius, float outlineWidth = 0.0f, float scale = 2.0f);
  static SpritePtr Circle(float diameter, float scale = 2.0f);
  static SpritePtr Ring(float diameter, float width, float scale = 2.0f);
  // Blurred rounded rectangle, 9-sliced; draw it `blur` units larger than the casting rect.
  static SpritePtr SoftShadow(float radius, float blur, float scale = 2.0f);
  // A solid arrowhead (triangle) `size` units across, pointing at `degrees` (0 right, 90 up).
  static SpritePtr Arrow(float size, float degrees, float scale = 2.0f);
  // Opaque white 4x4 (plain colour boxes that should share a texture).
  static SpritePtr White();
};

class Font;

// Keeps one sprite per kind and size, packed into `atlas` (the interface's font atlas) when given
// so they batch with text; standalone textures otherwise.
class UiSpriteCache {
 public:
  explicit UiSpriteCache(Font* atlas = nullptr) : atlas_(atlas) {}
  void SetAtlas(Font* atlas) { atlas_ = atlas; }

  SpritePtr RoundedRect(float radius, float outlineWidth = 0.0f);
  SpritePtr Circle(float diameter);
  SpritePtr SoftShadow(float radius, float blur);

 private:
  SpritePtr Packed(SpritePtr sprite);
  Font* atlas_ = nullptr;
  std::map<std::tuple<int, float, float>, SpritePtr> cache_;
};

}  // namespace qf
