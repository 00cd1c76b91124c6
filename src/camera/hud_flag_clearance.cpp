/*
 * Projects two flag points to the screen each frame and eases each pill's alpha by whether one
 * lies within its rectangle. With no camera, no hole or both points behind the camera, the pills
 * return to full alpha.
 */
#include "camera/hud_flag_clearance.h"

#include "camera/hole_view.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace game {
using namespace qf;

void Hud_Flag_Clearance::LateUpdate() {
  Camera* cam = Camera::main();
  Transform* hole = Hole_View::FindHole();
  // The middle and the top of the flag, where the camera sees them (z > 0: in front of it).
  Vector3 pts[2];
  int seen = 0;
  if (cam && hole)
    for (float f : {0.5f, 1.0f}) {
      Vector3 s = cam->WorldToScreenPoint(hole->position() + Vector3(0, FlagHeight * f, 0));
      if (s.z > 0.0f) pts[seen++] = s;
    }
  float step = FadeSpeed * Time::unscaledDeltaTime();
  for (auto& pill : Pills) {
    if (!pill) continue;
    bool behind = false;
    if (auto* rt = pill->GetComponent<RectTransform>()) {
      auto c = rt->GetWorldCorners();
      for (int i = 0; i < seen && !behind; ++i)
        behind = pts[i].x >= c[0].x - Margin && pts[i].x <= c[2].x + Margin && pts[i].y >= c[0].y - Margin && pts[i].y <= c[2].y + Margin;
    }
    // At the default speed of 4, going from 1 to 0.5 takes 0.125 s, whatever the time scale.
    pill->alpha = Mathf::MoveTowards(pill->alpha, behind ? ClearAlpha : 1.0f, step);
  }
}

}  // namespace game
