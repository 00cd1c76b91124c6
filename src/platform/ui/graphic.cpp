/*
 * Gives drawn components a RectTransform, mixes their colours and maps local rectangles to the
 * screen.
 */
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace qf {

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Color Graphic::FinalColor(float a) const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * a};
}

// Corners run around the rectangle from (x0, y0) through (x0, y1), so neighbours in `out` share a
// side.
void LocalQuad(const Affine2& m, float x0, float y0, float x1, float y1, Vector2 (&out)[4]) {
  out[0] = m.Apply({x0, y0});
  out[1] = m.Apply({x0, y1});
  out[2] = m.Apply({x1, y1});
  out[3] = m.Apply({x1, y0});
}

}  // namespace qf
