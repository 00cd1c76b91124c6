// Graphic: the base of everything drawn on a canvas (Image, Text). It has a colour, may be a
// pointer target (raycastTarget) and appends its geometry to the frame's UiMesh when the
// interface is drawn. Selectables tint it (pressed, disabled) without touching `color`.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/ui_geometry.h"

namespace qf {

class RectTransform;
class UiMesh;
class FontLibrary;
struct UiTexture;

// What a graphic needs to draw itself.
struct GraphicContext {
  Rect rect;           // its rect in local units
  Affine2 toScreen;    // local units to screen pixels
  float alpha = 1.0f;  // inherited canvas-group alpha
  FontLibrary* fonts = nullptr;
  UiTexture* white = nullptr;  // texture with a white texel at whiteUv
  Rect whiteUv;
  float whiteEdge = -1.0f;     // vertex edge value that samples it as opaque
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  void Awake() override;
  RectTransform* rectTransform() const;

  const Color& tint() const { return tint_; }
  void SetTint(const Color& c) { tint_ = c; }
  // color x tint x inherited alpha.
  Color FinalColor(float inheritedAlpha) const;

  virtual void Populate(UiMesh& mesh, const GraphicContext& ctx) = 0;

 private:
  Color tint_ = Color::White();
};

// Screen corners of a local rectangle.
void LocalQuad(const Affine2& m, float x0, float y0, float x1, float y1, Vector2 (&out)[4]);

}  // namespace qf
