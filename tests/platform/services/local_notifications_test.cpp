// The desktop notification list: what is saved comes back, identifiers survive restarts, a
// rescheduled identifier replaces its entry, and the one-call installer sets up every service.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/core.h"
#include "platform/services/local_notifications.h"
#include "platform/services/outside_services.h"
#include "platform/services/system_opener.h"
#include "platform/services/web_request_system.h"

using namespace qf;

namespace {
// The process id keeps test runs going on at the same time apart. Removing the folder first clears
// what an earlier run with the same id may have left.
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
    // The second argument is what LaunchedFromNotification() reports. The inner scope ends this
    // object's life, so the next one on the same file stands for a restart.
    DesktopLocalNotifications s(file, false);
    EXPECT_FALSE(s.LaunchedFromNotification());
    n.id = s.NewId();
    n.dueUnix = 1900000000;
    n.title = "Quillfen Rally";
    n.message = "Ünïcode \"quotes\"\nand a new line";
    n.vibrationPatternMs = {500, 500};
    n.smallIconColor = {0, 0.5f, 0, 1};
    // The entry is stored under the id that NewId() gave. That id is the key by which the second
    // Schedule finds and replaces it.
    EXPECT_TRUE(s.Schedule(n));
    n.message = "replaced";
    EXPECT_TRUE(s.Schedule(n));  // same id: replaces
    EXPECT_EQ(s.scheduled().size(), 1u);
  }
  {
    DesktopLocalNotifications s(file, true);
    EXPECT_TRUE(s.LaunchedFromNotification());
    ASSERT_EQ(s.scheduled().size(), 1u);
    // Refers into the list, so it must not be used after CancelAll() below.
    const LocalNotification& back = s.scheduled()[0];
    EXPECT_EQ(back.id, n.id);
    EXPECT_EQ(back.dueUnix, 1900000000);
    EXPECT_EQ(back.message, "replaced");
    EXPECT_EQ(back.vibrationPatternMs, n.vibrationPatternMs);
    EXPECT_EQ(back.smallIconColor, n.smallIconColor);
    // The id counter has to come back from the file too, or this would hand out the id of an entry
    // that still exists.
    EXPECT_GT(s.NewId(), n.id);
    // Empties the list but must leave the id counter alone.
    s.CancelAll();
    EXPECT_TRUE(s.scheduled().empty());
  }
  DesktopLocalNotifications again(file, false);
  EXPECT_TRUE(again.scheduled().empty());
  // The list is empty now, so the counter can't be worked out from its entries and must be stored
  // by itself. If the first id was 1, the second session gave out at least 2, so this one must be
  // above 2.
  EXPECT_GT(again.NewId(), n.id + 1) << "an identifier handed out before is not reused";
  // The temporary file used for writing must not outlive a successful write.
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  std::filesystem::remove_all(dir);
}

TEST(DesktopNotifications, UnwritableFolderFailsQuietly) {
  // The folder doesn't exist. Construction and NewId() must still work, and only Schedule reports
  // the failure, by returning false.
  DesktopLocalNotifications s("/nonexistent/folder/notifications.json", false);
  LocalNotification n;
  n.id = s.NewId();
  EXPECT_FALSE(s.Schedule(n));
}

TEST(OutsideServices, OneCallInstallsEachOnce) {
  auto dir = FreshDir("qf_outside_");
  // The data folder is a process-wide setting. It is remembered here and put back at the end so
  // that other tests keep theirs.
  std::string previous = DataDir::Path();
  // Must come before the install, because the notification list takes its path from this folder.
  DataDir::Set(dir.string());
  Engine engine;
  InstallOutsideServices(engine, true);
  // The repeated call must do no harm: the services checked below have to be there and usable
  // afterwards.
  InstallOutsideServices(engine, true);
  EXPECT_NE(engine.GetSystem<WebRequestSystem>(), nullptr);
  EXPECT_NE(engine.GetSystem<SystemOpener>(), nullptr);
  // The service is looked up by its interface. The cast checks that the desktop version is behind
  // it and gives access to path().
  auto* notes = dynamic_cast<DesktopLocalNotifications*>(engine.GetSystem<LocalNotificationService>());
  ASSERT_NE(notes, nullptr);
  EXPECT_TRUE(notes->LaunchedFromNotification());
  EXPECT_EQ(notes->path(), (dir / "notifications.json").string());
  DataDir::Set(previous);
  std::filesystem::remove_all(dir);
}

// Damaged lists, each with the fault a reader could trip over: the service starts with none
// scheduled, keeps the bytes under notifications.json.corrupt-…, logs one line, and never throws.
TEST(DesktopNotifications, DamagedFileIsSetAsideAndTheServiceStartsEmpty) {
  // In order: a format that isn't text, a list that isn't an array, a missing due time, a title
  // that isn't text, two numbers too large for an int, a colour with two parts, an id that doesn't
  // fit 32 bits (4294967297 = 2^32 + 1 would wrap to 1), a syntax error, and an empty file.
  const char* const damaged[] = {
      R"({"format":1,"scheduled":[]})",
      R"({"format":"quillfen-notifications","scheduled":{}})",
      R"({"format":"quillfen-notifications","scheduled":[{"id":1}]})",
      R"({"format":"quillfen-notifications","scheduled":[{"id":1,"due_unix":5,"title":7}]})",
      R"({"format":"quillfen-notifications","scheduled":[{"id":1,"due_unix":5,"light_on_ms":1e39}]})",
      R"({"format":"quillfen-notifications","scheduled":[{"id":1,"due_unix":5,"vibration_pattern_ms":[1e30]}]})",
      R"({"format":"quillfen-notifications","scheduled":[{"id":1,"due_unix":5,"light_color":[1,1]}]})",
      R"({"format":"quillfen-notifications","scheduled":[{"id":4294967297,"due_unix":5}]})",
      "{\"format\":\"quillfen-notifications\",\n \"scheduled\": [,]}",
      "",
  };
  for (const char* bytes : damaged) {
    SCOPED_TRACE(bytes);
    // A new folder for each case, so exactly one set-aside file can be found in it.
    auto dir = FreshDir("qf_notif_bad_");
    auto file = (dir / DesktopLocalNotifications::kFileName).string();
    std::ofstream(file) << bytes;
    std::vector<std::string> lines;
    // The listener must be in place before the service is built, since the file is read in the
    // constructor. It is removed straight after, so lines logged later don't count.
    int listener = Debug::AddListener([&](Debug::Level, const std::string& line) { lines.push_back(line); });
    std::unique_ptr<DesktopLocalNotifications> s;
    EXPECT_NO_THROW(s = std::make_unique<DesktopLocalNotifications>(file, false));
    Debug::RemoveListener(listener);
    EXPECT_TRUE(s->scheduled().empty());
    // Stops here on a mismatch, because lines[0] is read further down. The same goes for aside[0].
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::string> aside;
    for (auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string().rfind("notifications.json.corrupt-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0]);
    // The damaged bytes must be kept exactly, so that nothing the player had is lost.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), bytes);
    // The log line must name the set-aside file, so that it can be found.
    EXPECT_NE(lines[0].find(aside[0]), std::string::npos) << lines[0];
    // The service goes on: the next change writes a fresh, readable list.
    LocalNotification n;
    n.id = s->NewId();
    EXPECT_TRUE(s->Schedule(n));
    // A second service reads the file back, which proves that the new list was written and can be
    // read.
    EXPECT_EQ(DesktopLocalNotifications(file, false).scheduled().size(), 1u);
    std::filesystem::remove_all(dir);
  }
}

TEST(DesktopNotifications, SyntaxErrorNamesLineAndColumn) {
  std::vector<LocalNotification> list;
  int next = 0;
  std::string error;
  // The third line is two spaces, the 11 characters of the quoted key, a colon, a space and the
  // bracket, 16 in all. The stray comma is therefore column 17, counted from 1.
  EXPECT_FALSE(DesktopLocalNotifications::Parse("{\n  \"format\": \"quillfen-notifications\",\n  \"scheduled\": [,]\n}",
                                                &list, &next, &error));
  EXPECT_NE(error.find("line 3, column 17"), std::string::npos) << error;
}

// The list is the player's: 0600, and a link planted under the temporary name is replaced,
// never written through.
TEST(DesktopNotifications, WritesArePrivateAndNeverFollowAPlantedLink) {
  auto dir = FreshDir("qf_notif_link_");
  auto file = (dir / DesktopLocalNotifications::kFileName).string();
  auto victim = (dir / "victim.txt").string();
  std::ofstream(victim) << "keep me";
  // The link sits exactly where the service puts its temporary file. Opening that name for writing
  // without removing the link would overwrite the victim.
  std::filesystem::create_symlink(victim, file + ".tmp");
  DesktopLocalNotifications s(file, false);
  LocalNotification n;
  n.id = s.NewId();
  ASSERT_TRUE(s.Schedule(n));
  std::ifstream in(victim);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "keep me");
  // The link must not have been moved into place as the list itself either.
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  // Compares all permission bits, so any access for group or others fails the test, as does a
  // missing owner bit.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::remove_all(dir);
}

// ScheduleOnly replaces the whole list with one reminder under a fresh identifier, in one
// write, and what it stored is what the next launch reads back.
TEST(DesktopNotifications, ScheduleOnlyReplacesTheListInOneWrite) {
  auto dir = FreshDir("qf_notif_only_");
  auto file = (dir / DesktopLocalNotifications::kFileName).string();
  int first = 0;
  {
    // The scope ends before the file is read again, so the checks below see stored data and not
    // this object's memory.
    DesktopLocalNotifications s(file, false);
    LocalNotification a;
    a.id = s.NewId();
    a.message = "old";
    ASSERT_TRUE(s.Schedule(a));
    LocalNotification b;
    b.id = 77;  // ignored: a new identifier is handed out
    b.message = "new";
    first = s.ScheduleOnly(b);
    // The counter carries on from the replaced entry, so the old reminder's id isn't given to the
    // new one.
    EXPECT_GT(first, a.id);
    EXPECT_NE(first, 77);
  }
  DesktopLocalNotifications back(file, false);
  ASSERT_EQ(back.scheduled().size(), 1u);
  EXPECT_EQ(back.scheduled()[0].id, first);
  EXPECT_EQ(back.scheduled()[0].message, "new");
  EXPECT_GT(back.NewId(), first) << "the identifier it handed out is not reused";
  // Since 0 means failure, a caller can tell it from an identifier that was handed out.
  EXPECT_EQ(DesktopLocalNotifications("/nonexistent/folder/notifications.json", false).ScheduleOnly({}), 0)
      << "a list that cannot be stored reports 0";
  std::filesystem::remove_all(dir);
}
