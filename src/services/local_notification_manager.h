// LocalNotificationManager: each start of the game replaces its single reminder with the next
// message of the rotation, Delay seconds from now. A launch from one of our reminders is logged
// once per run with the number of the message it carried.
//
// Persisted: "NotificationIndex" (the next message to schedule) and "LasMsgIndex" (the message
// scheduled last). An index beyond a shortened message list starts the rotation over at 0.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/services/local_notifications.h"

namespace game {

class LocalNotificationManager : public qf::Component {
 public:
  std::string Title = "Quillfen Rally";
  std::vector<std::string> Msgs;
  int MsgIndex = 0;
  std::string CurrentMsg;
  int Delay = 24 * 60 * 60;
  int RepeatDelay = 24 * 60 * 60;

  // The launch-from-notification event was logged in this run.
  static inline bool isEventSent = false;

  // How long after Start the rotation's indices are saved.
  static constexpr float kSaveDelay = 0.25f;

  void Awake() override;
  void Start() override;

  // The notification this start schedules (id and due time filled in by Start).
  qf::LocalNotification BuildNotification(int id, int64_t nowUnix) const;

 private:
  qf::LocalNotificationService* Service() const;
  void SaveRotation();
};

}  // namespace game
