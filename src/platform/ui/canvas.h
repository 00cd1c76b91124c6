// Canvas: the root of one interface layer drawn over the 3D frame (screen-space overlay).
// Layers draw in ascending sortOrder (ties: creation order) and the highest one takes a press
// first. The canvas scales its reference resolution to the window: Expand (the default) keeps
// the whole 1280x720 reference visible — on phones wider than 16:9 that is "match height" —
// ScaleWithScreenSize blends width and height matching, ConstantPixelSize uses scaleFactor.
// A canvas nested in another is laid out by its parent; with overrideSorting it draws and takes
// pointer events as a layer of its own sortOrder.
// A canvas receives pointer events only through a GraphicRaycaster on the same object.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/ui_geometry.h"

namespace qf {

class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay };
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, Expand };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortOrder = 0;
  bool overrideSorting = false;
  ScaleMode scaleMode = ScaleMode::Expand;
  Vector2 referenceResolution{1280.0f, 720.0f};
  float matchWidthOrHeight = 1.0f;  // ScaleWithScreenSize: 0 width, 1 height
  float scaleFactor = 1.0f;         // ConstantPixelSize

  void Awake() override;

  // Screen pixels per reference unit for the current window size.
  float ComputedScale() const;
  // True when this canvas is drawn as its own layer (a root, or overrideSorting).
  bool isRootLayer() const;
  Canvas* parentCanvas() const;
};

}  // namespace qf
