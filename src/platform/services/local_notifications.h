// Local notifications: reminders the phone shows at a set time while the game is closed.
// LocalNotificationService is what the game relies on (cancel all of ours, schedule one, was
// this launch from one of ours, a new identifier). It is an EngineSystem, found with
// engine.GetSystem<LocalNotificationService>().
//
// The desktop implementation keeps the scheduled reminders in a JSON file in the data folder
// (notifications.json), replaced atomically on every change (write a temporary file, sync,
// rename, sync the folder), so a crash leaves the old or the new list, never a torn one. A
// launch counts as "from a notification" when the runner says so (--from-notification).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine_system.h"

namespace qf {

struct LocalNotification {
  int id = 0;
  int64_t dueUnix = 0;  // seconds since 1970, UTC
  std::string title;
  std::string message;
  std::string ticker;
  bool sound = true;
  bool vibrate = true;
  std::vector<int> vibrationPatternMs;
  bool lights = true;
  int lightOnMs = 1000;
  int lightOffMs = 1000;
  std::array<float, 4> lightColor{1, 1, 1, 1};
  std::string smallIcon = "message";
  std::array<float, 4> smallIconColor{1, 1, 1, 1};
  std::string largeIcon;
  bool inexact = true;
  bool repeat = false;
  int repeatIntervalSeconds = 0;
  std::string callbackData;
};

class LocalNotificationService : public EngineSystem {
 public:
  virtual void CancelAll() = 0;
  virtual bool Schedule(const LocalNotification& notification) = 0;
  virtual bool LaunchedFromNotification() const = 0;
  virtual int NewId() = 0;
  // Cancels all of ours and schedules this one under a new identifier (its id is ignored);
  // returns that identifier, or 0 when it could not be stored. The desktop list does it in
  // one write, so a launch does not stall on three synced writes.
  virtual int ScheduleOnly(LocalNotification notification) {
    CancelAll();
    notification.id = NewId();
    return Schedule(notification) ? notification.id : 0;
  }
};

class DesktopLocalNotifications final : public LocalNotificationService {
 public:
  // path: the list file (DataDir::File(kFileName) in the game).
  DesktopLocalNotifications(std::string path, bool launchedFromNotification);
  static constexpr const char* kFileName = "notifications.json";

  void CancelAll() override;
  bool Schedule(const LocalNotification& notification) override;
  bool LaunchedFromNotification() const override { return launched_; }
  int NewId() override;
  int ScheduleOnly(LocalNotification notification) override;

  const std::vector<LocalNotification>& scheduled() const { return scheduled_; }
  const std::string& path() const { return path_; }

  // The file format, for tools and tests.
  static std::string Serialize(const std::vector<LocalNotification>& list, int nextId);
  static bool Parse(const std::string& text, std::vector<LocalNotification>* list, int* nextId, std::string* error);

 private:
  bool Write();
  std::string path_;
  bool launched_;
  std::vector<LocalNotification> scheduled_;
  int nextId_ = 1;
};

}  // namespace qf
