/*
 * Works out how many screen pixels one reference unit covers and whether a canvas forms a layer of
 * its own.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace qf {

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

float Canvas::ComputedScale() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float rw = referenceResolution.x > 0 ? referenceResolution.x : 1280.0f;
  float rh = referenceResolution.y > 0 ? referenceResolution.y : 720.0f;
  switch (scaleMode) {
    case ScaleMode::ConstantPixelSize: return scaleFactor > 0 ? scaleFactor : 1.0f;
    // The smaller ratio wins: 2400x1080 against 1280x720 gives min(1.875, 1.5) = 1.5.
    case ScaleMode::Expand: return std::min(w / rw, h / rh);
    case ScaleMode::ScaleWithScreenSize: {
      float m = Mathf::Clamp01(matchWidthOrHeight);
      float lw = std::log2(w / rw), lh = std::log2(h / rh);
      // Blending in log space treats doubling and halving alike: ratios 2 and 0.5 at m 0.5 give 1,
      // where a plain average gives 1.25.
      return std::exp2(lw + (lh - lw) * m);
    }
  }
  return 1.0f;
}

Canvas* Canvas::parentCanvas() const {
  Transform* p = transform()->parent();
  // The search starts at the parent, so a canvas never finds itself.
  return p ? p->gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

bool Canvas::isRootLayer() const { return overrideSorting || !parentCanvas(); }

}  // namespace qf
