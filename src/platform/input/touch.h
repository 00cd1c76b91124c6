// One finger on the screen as the game sees it during a frame. Positions are window pixels with
// the origin at the bottom-left corner; fingerId is a small number that stays the same while the
// finger is down (the lowest free one when it lands).
#pragma once

#include "platform/core/math.h"

namespace qf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0.0f};
  Vector2 deltaPosition{0.0f};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace qf
