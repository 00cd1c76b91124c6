// The rise-and-fade step shared by the floating text and coin: moves a rect along its own up
// direction and fades its canvas group.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

inline void FloatStep(qf::Component& c, qf::CanvasGroup* cg, float speedUp, float speedFade) {
  float dt = qf::Time::deltaTime();
  if (cg) cg->alpha = qf::Mathf::MoveTowards(cg->alpha, 0.0f, speedFade * dt);
  if (auto* rt = c.GetComponent<qf::RectTransform>()) {
    qf::Vector3 up = c.transform()->localRotation * qf::Vector3(0, 1, 0);
    rt->anchoredPosition += qf::Vector2(up.x, up.y) * (speedUp * dt);
  }
}

}  // namespace game
