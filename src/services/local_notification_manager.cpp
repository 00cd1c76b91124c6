/*
 * Rotates through the reminder messages, one step per start, with the position kept in
 * PlayerPrefs. Awake reports a launch that came from a reminder, and Start then picks the message,
 * schedules it and advances the rotation. Both use the stored last index, so the order matters:
 * Awake must read it before Start overwrites it.
 */
#include "services/local_notification_manager.h"

#include <ctime>

#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "services/analytics_manager.h"

namespace game {
using namespace qf;

LocalNotificationService* LocalNotificationManager::Service() const {
  return Engine::Current().GetSystem<LocalNotificationService>();
}

void LocalNotificationManager::Awake() {
  LocalNotificationService* service = Service();
  // The flag is static, so another manager waking later in the same run does not log the launch
  // again.
  if (!service || !service->LaunchedFromNotification() || isEventSent) return;
  isEventSent = true;
  int last = PlayerPrefs::GetInt(kLasMsgIndex, 0);
  // The stored index counts from 0 and the event from 1: index 0 is logged as "Message_1".
  AnalyticsManager::LogEvent_GA("LocalNotifications", "AppLaunch_Via_Notif", "Message_" + std::to_string(last + 1));
}

// Reads CurrentMsg, so the message must be chosen before this is called.
LocalNotification LocalNotificationManager::BuildNotification(int id, int64_t nowUnix) const {
  LocalNotification n;
  n.id = id;
  n.dueUnix = nowUnix + Delay;
  n.title = Title;
  n.message = CurrentMsg;
  n.ticker = "Quillfen Rally";
  n.sound = true;
  n.vibrate = true;
  n.vibrationPatternMs = {500, 500, 500, 500, 500, 500};
  n.lights = true;
  n.lightOnMs = 1000;
  n.lightOffMs = 1000;
  n.lightColor = {1, 1, 1, 1};
  n.smallIcon = "message";
  n.smallIconColor = {0.0f, 0.5f, 0.0f, 1.0f};
  n.largeIcon = "app_icon";
  n.inexact = true;
  n.repeat = false;
  n.repeatIntervalSeconds = RepeatDelay;
  n.callbackData = "NotificationSet";
  return n;
}

void LocalNotificationManager::Start() {
  if (Msgs.empty()) {
    Debug::LogWarning("notifications: no reminder messages; nothing scheduled");
    return;
  }
  MsgIndex = PlayerPrefs::GetInt(kNotificationIndex, 0);
  // With three messages a stored index of 5 falls back to 0, which keeps the lookup below in
  // range.
  if (MsgIndex < 0 || static_cast<size_t>(MsgIndex) >= Msgs.size()) MsgIndex = 0;
  CurrentMsg = Msgs[static_cast<size_t>(MsgIndex)];
  PlayerPrefs::SetInt(kLasMsgIndex, MsgIndex);

  if (LocalNotificationService* service = Service()) {
    service->ScheduleOnly(BuildNotification(0, static_cast<int64_t>(std::time(nullptr))));
  } else {
    Debug::LogWarning("notifications: no notification service; reminder not scheduled");
  }

  // Wraps after the last message: with three messages the index runs 0, 1, 2, 0.
  MsgIndex = static_cast<size_t>(MsgIndex) + 1 < Msgs.size() ? MsgIndex + 1 : 0;
  PlayerPrefs::SetInt(kNotificationIndex, MsgIndex);
  // Saved a moment later in a frame of its own: the reminder list's synced write already made
  // this start-up frame a long one. A kill before then only repeats this message next time.
  Invoke(&LocalNotificationManager::SaveRotation, kSaveDelay);
}

void LocalNotificationManager::SaveRotation() { PlayerPrefs::Save(); }

}  // namespace game
