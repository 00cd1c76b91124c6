// NeverSleepScript: keeps the screen awake while the scene carrying it runs.
#pragma once

#include "platform/core/core.h"

namespace game {

class NeverSleepScript : public qf::Component {
 public:
  void Start() override { qf::Screen::SetSleepTimeout(qf::Screen::kNeverSleep); }
};

}  // namespace game
