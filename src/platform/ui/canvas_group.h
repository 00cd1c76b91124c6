// CanvasGroup: opacity and interactivity for an object and everything under it. Nested groups
// multiply alpha and AND interactable / blocksRaycasts, up to a group with ignoreParentGroups.
// Not interactable: controls under it ignore presses (they still catch them, so nothing behind
// reacts). Not blocking raycasts: its graphics are invisible to pointers, which reach what lies
// behind.
#pragma once

#include "platform/core/component.h"

namespace qf {

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined state of every live group from `object` up the hierarchy.
  struct Inherited {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Inherited Resolve(const GameObject* object);
};

// The rectangle of this object clips every graphic under it (scissor when drawn, and pointer
// hits outside it are ignored). The viewport of a ScrollRect carries one.
class RectMask2D : public Component {};

// Lets pointers reach the graphics of the canvas on the same object. Disabled (or absent),
// the canvas takes no pointer events and presses fall through to the layers below.
class GraphicRaycaster : public Component {};

}  // namespace qf
