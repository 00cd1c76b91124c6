// Pictures for the interface. UiTexture holds pixels on the CPU (RGBA8, or one channel for the
// font atlas) and the GL name the interface renderer gives it on first use; `version` is bumped
// whenever pixels change so the renderer uploads again. A Sprite is a rectangle of a texture with
// an optional 9-slice border (in texture pixels) and pixelsPerUnit: texture pixels per reference
// unit, so a picture made at twice the size stays sharp on large screens.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui_geometry.h"

namespace qf {

struct UiTexture {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<uint8_t> pixels;
  int version = 1;
  // Rows changed since the last upload (first..last, inclusive); -1 when the whole picture.
  int dirtyFirstRow = -1, dirtyLastRow = -1;
  bool linearFilter = true;

  void MarkRowsDirty(int first, int last) {
    dirtyFirstRow = dirtyFirstRow < 0 ? first : std::min(dirtyFirstRow, first);
    dirtyLastRow = std::max(dirtyLastRow, last);
    ++version;
  }
  // Set and owned by the interface renderer; it frees the GL name once `life` has expired.
  uint32_t glName = 0;
  int uploadedVersion = 0;
  std::shared_ptr<int> life = std::make_shared<int>(0);
};

struct Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

struct Sprite {
  std::shared_ptr<UiTexture> texture;
  Rect uv{0, 0, 1, 1};        // normalised texture rectangle
  Vector2 pixelSize{0, 0};    // size in texture pixels
  Vector4 border{0, 0, 0, 0}; // 9-slice: left, bottom, right, top in texture pixels
  float pixelsPerUnit = 1.0f;
  // The texture's first channel is the sprite's alpha (white pictures packed into the font
  // atlas, so panels, buttons and text share one texture and one draw call).
  bool coverageOnly = false;
  std::string name;

  // Vertex edge value that draws this sprite (see UiVertex).
  float drawMode() const { return coverageOnly ? -2.0f : -1.0f; }

  // Size in reference units.
  Vector2 size() const { return pixelSize / pixelsPerUnit; }
  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

  // A sprite over a whole new RGBA8 texture (rows bottom to top). Null with a logged error when
  // the sizes and the pixel count disagree.
  static SpritePtr FromRGBA(int width, int height, std::vector<uint8_t> rgba, Vector4 border = {0, 0, 0, 0},
                            float pixelsPerUnit = 1.0f, std::string name = {});
};

}  // namespace qf
