// Track_Data: on the root of every course — the level's limits (LD) and its walkthrough path (S).
#pragma once

#include "course/level_details.h"
#include "platform/core/core.h"
#include "platform/spline/spline.h"

namespace game {

class Track_Data : public qf::Component {
 public:
  Level_Details LD;
  qf::Ref<qf::Spline> S;
};

}  // namespace game
