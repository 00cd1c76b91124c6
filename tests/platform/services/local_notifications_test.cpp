// The desktop notification list: what is saved comes back, identifiers survive restarts, a
// rescheduled identifier replaces its entry, and the one-call installer sets up every service.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/core.h"
#include "platform/services/local_notifications.h"
#include "platform/services/outside_services.h"
#include "platform/services/system_opener.h"
#include "platform/services/web_request_system.h"

using namespace qf;

namespace {
std::filesystem::path FreshDir(const char* name) {
  auto d = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}
}  // namespace

TEST(DesktopNotifications, ListSurvivesRestartsAndIdsOnlyGrow) {
  auto dir = FreshDir("qf_notif_");
  auto file = (dir / DesktopLocalNotifications::kFileName).string();
  LocalNotification n;
  {
    DesktopLocalNotifications s(file, false);
    EXPECT_FALSE(s.LaunchedFromNotification());
    n.id = s.NewId();
    n.dueUnix = 1900000000;
    n.title = "Quillfen Rally";
    n.message = "Ünïcode \"quotes\"\nand a new line";
    n.vibrationPatternMs = {500, 500};
    n.smallIconColor = {0, 0.5f, 0, 1};
    EXPECT_TRUE(s.Schedule(n));
    n.message = "replaced";
    EXPECT_TRUE(s.Schedule(n));  // same id: replaces
    EXPECT_EQ(s.scheduled().size(), 1u);
  }
  {
    DesktopLocalNotifications s(file, true);
    EXPECT_TRUE(s.LaunchedFromNotification());
    ASSERT_EQ(s.scheduled().size(), 1u);
    const LocalNotification& back = s.scheduled()[0];
    EXPECT_EQ(back.id, n.id);
    EXPECT_EQ(back.dueUnix, 1900000000);
    EXPECT_EQ(back.message, "replaced");
    EXPECT_EQ(back.vibrationPatternMs, n.vibrationPatternMs);
    EXPECT_EQ(back.smallIconColor, n.smallIconColor);
    EXPECT_GT(s.NewId(), n.id);
    s.CancelAll();
    EXPECT_TRUE(s.scheduled().empty());
  }
  DesktopLocalNotifications again(file, false);
  EXPECT_TRUE(again.scheduled().empty());
  EXPECT_GT(again.NewId(), n.id + 1) << "an identifier handed out before is not reused";
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  std::filesystem::remove_all(dir);
}

TEST(DesktopNotifications, UnwritableFolderFailsQuietly) {
  DesktopLocalNotifications s("/nonexistent/folder/notifications.json", false);
  LocalNotification n;
  n.id = s.NewId();
  EXPECT_FALSE(s.Schedule(n));
}

TEST(OutsideServices, OneCallInstallsEachOnce) {
  auto dir = FreshDir("qf_outside_");
  std::string previous = DataDir::Path();
  DataDir::Set(dir.string());
  Engine engine;
  InstallOutsideServices(engine, true);
  InstallOutsideServices(engine, true);
  EXPECT_NE(engine.GetSystem<WebRequestSystem>(), nullptr);
  EXPECT_NE(engine.GetSystem<SystemOpener>(), nullptr);
  auto* notes = dynamic_cast<DesktopLocalNotifications*>(engine.GetSystem<LocalNotificationService>());
  ASSERT_NE(notes, nullptr);
  EXPECT_TRUE(notes->LaunchedFromNotification());
  EXPECT_EQ(notes->path(), (dir / "notifications.json").string());
  DataDir::Set(previous);
  std::filesystem::remove_all(dir);
}
