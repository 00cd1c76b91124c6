// AchievementHolder: sits on each scene's main camera and keeps the run's AchievementManager in
// AM (found when it wakes), so every caller reaches the achievements the same way.
#pragma once

#include "platform/core/core.h"
#include "playerdata/achievement_manager.h"

namespace game {

class AchievementHolder : public qf::Component {
 public:
  qf::Ref<AchievementManager> AM;

  void Awake() override;

  // The main camera's holder's manager, or null (no holder, or no manager in this run).
  static AchievementManager* Manager();
};

}  // namespace game
