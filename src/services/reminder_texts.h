// ReminderTexts: fills the reminder rotation with its messages in the player's language just
// before the notification manager schedules the next one (both start on the same object, this
// one first).
#pragma once

#include <vector>

#include "platform/core/core.h"
#include "services/local_notification_manager.h"

namespace game {

class ReminderTexts : public qf::Component {
 public:
  qf::Ref<LocalNotificationManager> LNM;
  std::vector<int> TextIds;

  void Start() override;
};

}  // namespace game
