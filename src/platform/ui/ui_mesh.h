// UiMesh: the vertex batch of one interface frame. Graphics append quads and triangles in draw
// order; consecutive geometry with the same texture and clip rectangle shares one draw command.
// A vertex either samples an RGBA texture (edge < 0) or a signed-distance font atlas, where
// coverage is a smooth step around `edge` widened by `soft` (outlines and soft shadows use it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_geometry.h"

namespace qf {

struct UiVertex {
  float x, y;  // screen pixels, origin bottom-left
  float u, v;
  uint32_t rgba;  // straight alpha, bytes r g b a
  float edge;     // -1: RGBA texture; -2: first channel is alpha; >= 0: distance-field threshold
  float soft;     // extra distance-field smoothing
};

struct UiDrawCommand {
  UiTexture* texture = nullptr;
  bool clipped = false;
  Rect clip;  // screen pixels
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class UiMesh {
 public:
  void Clear();
  void SetTexture(UiTexture* texture) { texture_ = texture; }
  void SetClip(bool clipped, const Rect& clip) {
    clipped_ = clipped;
    clip_ = clip;
  }

  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right; uv rect maps
  // bottom-left to top-right.
  void AddQuad(const Vector2 (&corners)[4], const Rect& uv, const Color& color, float edge = -1.0f, float soft = 0.0f);
  void AddTriangle(const Vector2 (&pos)[3], const Vector2 (&uv)[3], const Color& color, float edge = -1.0f);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<UiDrawCommand>& commands() const { return commands_; }

  static uint32_t Pack(const Color& c);

 private:
  void Reserve(uint32_t indexCount);

  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<UiDrawCommand> commands_;
  UiTexture* texture_ = nullptr;
  bool clipped_ = false;
  Rect clip_;
};

}  // namespace qf
