// RectTransform: the 2D layout of an interface object inside its parent's rectangle.
// The anchors (fractions of the parent rect) give an anchor rectangle; sizeDelta is the size
// beyond it and anchoredPosition moves the pivot from its anchor point. Units are those of the
// canvas reference resolution (1280x720). Scale and z rotation come from the object's Transform
// (localScale, localRotation) and act about the pivot; Transform.localPosition is not used.
// rect() and the screen mapping are computed on demand from the parent chain, so they are right
// immediately after fields change, with or without a UiSystem.
#pragma once

#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/ui_geometry.h"

namespace qf {

class Canvas;

class RectTransform : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0.0f, 0.0f};
  Vector2 sizeDelta{100.0f, 100.0f};
  // Extra visual scale (press feedback of buttons); multiplies localScale.
  float animScale = 1.0f;

  // The rectangle in local space: its origin is the pivot.
  Rect rect() const;
  // Local space to screen pixels (origin bottom-left).
  Affine2 localToScreen() const;
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // Screen point to this rect's local space; false when the mapping is degenerate.
  bool ScreenPointToLocal(Vector2 screen, Vector2* local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to the parent's corners with the given insets (0: fill the parent).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Anchors and pivot at one point of the parent (e.g. {0.5,1} top centre), with a size.
  void Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt = {-1, -1});

  RectTransform* parentRect() const;
  // The canvas this object is drawn on (the nearest one up the hierarchy).
  Canvas* canvas() const;

  // Rect and mapping given the parent's, used by the layout pass to walk top-down.
  void Compute(const Rect& parentRect, const Affine2& parentToScreen, Rect* outRect, Affine2* outToScreen) const;
  // Root of a canvas: the screen rect in reference units and the canvas scale.
  static void RootOf(const Canvas& canvas, Rect* outRect, Affine2* outToScreen);

 private:
  friend class UiSystem;
  void Resolve(Rect* outRect, Affine2* outToScreen) const;

  // The layout pass's view of the object's other components, rebuilt whenever the object's
  // component list differs from `seen` (so no type test runs on an unchanged object).
  struct Siblings {
    std::vector<Component*> seen;
    std::vector<Component*> groups;    // CanvasGroup
    std::vector<Component*> graphics;  // Graphic
    Component* canvas = nullptr;
    Component* grid = nullptr;
    Component* mask = nullptr;
  };
  mutable Siblings siblings_;
};

}  // namespace qf
