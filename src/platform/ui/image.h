// Image: a sprite (or a plain colour when it has none) filling its rect.
// Simple stretches the sprite (or fits it with preserveAspect); Sliced keeps the sprite's 9-slice
// border at its size in reference units (times pixelsPerUnitMultiplier) and stretches the middle;
// Filled shows the fillAmount part: Horizontal from the left (origin 0) or right (1), Vertical
// from the bottom (0) or top (1), Radial360 from the bottom (0), right (1), top (2) or left (3),
// clockwise unless fillClockwise is false.
#pragma once

#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace qf {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  SpritePtr sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1.0f;

  // Sets the rect's size to the sprite's size in reference units.
  void SetNativeSize();

  void Populate(UiMesh& mesh, const GraphicContext& ctx) override;

 private:
  void PopulateSliced(UiMesh& mesh, const GraphicContext& ctx, const Rect& r, const Color& c, float edge);
  void PopulateRadial(UiMesh& mesh, const GraphicContext& ctx, const Rect& r, const Rect& uv, const Color& c, float edge);
};

}  // namespace qf
