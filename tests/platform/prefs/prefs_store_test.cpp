/*
 * Drives PrefsStore from plain in-memory reads to files that were damaged, cut short by a kill or
 * written by something else. The usual path is to fill a store, let Close or the destructor save
 * it, disturb the file or the process, then reopen and compare. PrefsFileTest repeats its tests
 * for both backends, while SqlitePrefsTest reaches behind the store with raw SQL, byte edits and a
 * custom VFS. Crash tests fork, so the child can die with its store open while the parent judges
 * what reached the disk.
 */
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <regex>

#include "platform/core/debug.h"
#include "tests/platform/prefs/prefs_test_util.h"

namespace qf {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(PrefsStoreTest, AbsentKeysReadAsTheGivenDefault) {
  PrefsStore s;
  EXPECT_EQ(s.GetInt("Credits", 7), 7);
  EXPECT_EQ(s.GetInt("Credits"), 0);
  EXPECT_EQ(s.GetFloat("MusicVolume", 0.5f), 0.5f);
  EXPECT_EQ(s.GetString("Rating_Response", "none"), "none");
  // Reading with a default must not create the key.
  EXPECT_FALSE(s.HasKey("Credits"));
}

TEST(PrefsStoreTest, KeyReadWithAnotherTypeGivesTheDefault) {
  PrefsStore s;
  s.SetInt("i", 5);
  s.SetFloat("f", 1.5f);
  s.SetString("s", "x");
  // Each key is read as all three types. The defaults differ from the stored values, so a silent
  // conversion, such as int 5 read as 5.0f, would be noticed.
  struct Case {
    const char* key;
    int32_t asInt;
    float asFloat;
    std::string asString;
  } cases[] = {
      {"i", 5, -1.0f, "def"},
      {"f", -1, 1.5f, "def"},
      {"s", -1, -1.0f, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(s.HasKey(c.key));
    EXPECT_EQ(s.GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(s.GetFloat(c.key, -1.0f), c.asFloat);
    EXPECT_EQ(s.GetString(c.key, "def"), c.asString);
  }
}

TEST(PrefsStoreTest, SettingAnotherTypeReplacesTheType) {
  PrefsStore s;
  s.SetInt("k", 3);
  s.SetString("k", "three");
  // The old int is gone rather than hidden behind the string, so the read gives -1 and not 3.
  EXPECT_EQ(s.GetInt("k", -1), -1);
  EXPECT_EQ(s.GetString("k"), "three");
}

struct BackendCase {
  PrefsBackendKind kind;
  const char* file;
};
// GoogleTest finds this by argument-dependent lookup and prints the file name instead of the raw
// bytes of the struct.
void PrintTo(const BackendCase& c, std::ostream* os) { *os << c.file; }

class PrefsFileTest : public ::testing::TestWithParam<BackendCase> {
 protected:
  std::string StorePath() const { return dir_.File(GetParam().file); }
  bool Open(PrefsStore& s, std::string* error = nullptr) { return s.Open(StorePath(), error, GetParam().kind); }

  // Writes the same values from a child process that exits without closing the store.
  template <typename Body>
  int InChild(Body body) {
    // The child gets a copy of the whole test process, fixture included. It has to leave through
    // _exit: returning would run the rest of the test twice, and the destructor of its dir_ copy
    // would act on the folder the parent still uses.
    pid_t pid = fork();
    if (pid == 0) {
      body();
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // This is the raw wait status, not an exit code; callers take it apart with WIFEXITED and
    // WEXITSTATUS.
    return status;
  }

  TempDir dir_;
};

// Ten keys chosen for their edges: both int limits, the smallest denormal float, multi-byte text,
// an empty string and an embedded NUL. ExpectSample checks the same keys and their number, so the
// two must be changed together.
void FillSample(PrefsStore& s) {
  s.SetInt("Credits", 1250);
  s.SetInt("Min", std::numeric_limits<int32_t>::min());
  s.SetInt("Max", std::numeric_limits<int32_t>::max());
  s.SetFloat("MusicVolume", 0.1f);
  s.SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
  s.SetFloat("Best_Time_3", 42.123456f);
  s.SetString("Rating_Response", "later");
  s.SetString("Name", "Zoë \xE2\x9B\xB3 \xF0\x9F\x8F\x8C");  // UTF-8, 2 to 4 bytes
  s.SetString("Empty", "");
  // The explicit length keeps all three bytes; built from the literal alone the string would end
  // at the NUL and hold just "a".
  s.SetString("WithNul", std::string("a\0b", 3));
}

// Floats are compared exactly, so a backend that stores them as text must write enough digits to
// get the same value back.
void ExpectSample(const PrefsStore& s) {
  EXPECT_EQ(s.GetInt("Credits"), 1250);
  EXPECT_EQ(s.GetInt("Min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(s.GetInt("Max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(s.GetFloat("MusicVolume"), 0.1f);
  EXPECT_EQ(s.GetFloat("Tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(s.GetFloat("Best_Time_3"), 42.123456f);
  EXPECT_EQ(s.GetString("Rating_Response"), "later");
  EXPECT_EQ(s.GetString("Name"), "Zoë \xE2\x9B\xB3 \xF0\x9F\x8F\x8C");
  EXPECT_TRUE(s.HasKey("Empty"));
  // A stored empty string differs from an absent key, which would give "def" here.
  EXPECT_EQ(s.GetString("Empty", "def"), "");
  EXPECT_EQ(s.GetString("WithNul"), std::string("a\0b", 3));
  // The count catches stray keys, so a caller has to delete its extra ones before calling this.
  EXPECT_EQ(s.All().size(), 10u);
}

TEST_P(PrefsFileTest, SavedValuesSurviveReopening) {
  {
    PrefsStore s;
    ASSERT_TRUE(Open(s));
    FillSample(s);
    s.SetInt("Gone", 1);
    ASSERT_TRUE(s.Save());
  }
  {
    PrefsStore s;
    ASSERT_TRUE(Open(s));
    s.DeleteKey("Gone");
    s.SetInt("Credits", 1300);  // a later save changes one key and keeps the rest
    ASSERT_TRUE(s.Save());
    s.Close();
  }
  PrefsStore s;
  ASSERT_TRUE(Open(s));
  EXPECT_FALSE(s.HasKey("Gone"));
  EXPECT_EQ(s.GetInt("Credits"), 1300);
  // Put back in memory only so that ExpectSample, which wants 1250, can check the other nine keys
  // as they were read from disk.
  s.SetInt("Credits", 1250);
  ExpectSample(s);
}

TEST_P(PrefsFileTest, SavedValuesSurviveAProcessRestart) {
  int status = InChild([&] {
    PrefsStore* s = new PrefsStore();  // never destroyed: the process just ends
    // The exit codes tell the parent which step failed: 3 for Open, 4 for Save.
    if (!Open(*s)) _exit(3);
    FillSample(*s);
    if (!s->Save()) _exit(4);
    // Set after the Save and followed by _exit, so no destructor runs to save it; finding it later
    // would mean that SetInt itself writes to the file.
    s->SetInt("Unsaved", 1);
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  PrefsStore s;
  ASSERT_TRUE(Open(s));
  EXPECT_FALSE(s.HasKey("Unsaved"));
  ExpectSample(s);
}

TEST_P(PrefsFileTest, CloseSavesPendingChanges) {
  {
    PrefsStore s;
    ASSERT_TRUE(Open(s));
    // There is no Save or Close here; leaving the block runs the destructor, which has to write
    // the change.
    s.SetInt("Credits", 9);
  }
  PrefsStore s;
  ASSERT_TRUE(Open(s));
  EXPECT_EQ(s.GetInt("Credits"), 9);
}

// A child writes a new key and bumps a counter per Save, reporting each finished Save
// through a pipe, and is killed at a random moment. Every reported Save must be there;
// only the one in flight may be missing.
TEST_P(PrefsFileTest, SigkillLosesAtMostTheSaveInFlight) {
  // The fixed seed repeats the targets and delays, though the moment at which the kill lands still
  // varies with scheduling.
  std::mt19937 rng(1234);
  // The rounds share one file and continue its numbering, so later rounds also check that earlier
  // keys outlive further kills.
  int32_t next = 1;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int32_t start = next;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      PrefsStore* s = new PrefsStore();
      if (!Open(*s)) _exit(3);
      // The order matters: the number goes into the pipe after Save has returned, so a reported
      // number stands for a finished Save.
      for (int32_t i = start;; ++i) {
        s->SetInt("Counter", i);
        s->SetInt("K_" + std::to_string(i), i);
        s->SetString("Last", "save " + std::to_string(i));
        if (!s->Save()) _exit(4);
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(5);
      }
    }
    // The parent must give up its write end, or the draining read after the kill would wait
    // forever instead of reaching end of file once the child is dead.
    close(fds[1]);
    // acked starts at the last number of the previous round, the right lower bound if no report
    // arrives.
    int32_t acked = start - 1, v = 0;
    // Between 5 and 44 reports are awaited before the kill, and the pause that follows adds up to
    // 2999 microseconds.
    const int target = 5 + static_cast<int>(rng() % 40);
    for (int n = 0; n < target && read(fds[0], &v, sizeof v) == sizeof v; ++n) acked = v;
    usleep(rng() % 3000);  // land anywhere inside a Save
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // The child's loop has no end, so a normal exit means that one of its steps failed with code
    // 3, 4 or 5. The reports still in the pipe are read after this, since the child may have
    // finished more Saves before it died.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped on its own, status " << status;
    while (read(fds[0], &v, sizeof v) == sizeof v) acked = v;
    close(fds[0]);

    PrefsStore s;
    ASSERT_TRUE(Open(s));
    EXPECT_TRUE(s.MovedAsidePath().empty());
    const int32_t counter = s.GetInt("Counter");
    EXPECT_GE(counter, acked);
    // The kill can fall between a finished Save and its report. With 17 as the last report, the
    // store may hold 17 or 18.
    EXPECT_LE(counter, acked + 1);
    EXPECT_EQ(s.GetString("Last"), "save " + std::to_string(counter));
    for (int32_t k = 1; k <= counter; ++k) ASSERT_EQ(s.GetInt("K_" + std::to_string(k), -1), k) << k;
    // Counter, Last and the numbered key belong to one Save, so they must appear together: a key
    // beyond the counter would be half of a Save.
    EXPECT_FALSE(s.HasKey("K_" + std::to_string(counter + 1)));
    // Continue from what the store holds, not from acked, which may be one behind.
    next = counter + 1;
  }
}

// Damaged files: each case damages a saved store; opening must give defaults, keep the old
// bytes under <name>.corrupt-YYYYMMDD-HHMMSS and log one line naming that file.
TEST_P(PrefsFileTest, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
  // bytes turns the contents of a good file into the damaged contents; the cases that ignore their
  // argument replace the file entirely.
  struct Damage {
    const char* name;
    std::function<std::string(const std::string& good)> bytes;
  } damages[] = {
      {"garbage", [](const std::string&) { return std::string("\x01\x02 not a store at all \xff\xfe", 24); }},
      {"truncated to half", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
      {"truncated to a few bytes", [](const std::string& good) { return good.substr(0, 20); }},
      {"other format", [](const std::string&) { return std::string("{\"Credits\": 5}\n"); }},
  };
  std::vector<std::string> asideFiles;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    // Just the store is removed. Files moved aside by earlier cases stay, so cases that run within
    // one second compete for the same name.
    std::filesystem::remove(StorePath());
    {
      PrefsStore s;
      ASSERT_TRUE(Open(s));
      // Enough data for a multi-page SQLite file.
      for (int i = 0; i < 300; ++i) s.SetString("Key_" + std::to_string(i), std::string(40, 'a' + i % 26));
      ASSERT_TRUE(s.Save());
    }
    // Read after the block above has closed the store, so the file is complete and no longer in
    // use.
    const std::string damaged = d.bytes(ReadBytes(StorePath()));
    WriteBytes(StorePath(), damaged);

    std::vector<std::string> lines;
    // The listener is attached around Open alone, so lines holds what the opening logged and
    // nothing from filling the store.
    int listener = Debug::AddListener([&](Debug::Level, const std::string& line) { lines.push_back(line); });
    PrefsStore s;
    std::string error;
    // Damage is not a failed Open: the call succeeds with an empty store, and MovedAsidePath tells
    // what happened.
    EXPECT_TRUE(Open(s, &error)) << error;
    Debug::RemoveListener(listener);

    EXPECT_TRUE(s.All().empty());
    EXPECT_EQ(s.GetInt("Credits", 5), 5);
    const std::string aside = s.MovedAsidePath();
    // The dots of the path are escaped so that they match literally. The optional last group
    // allows for a number after the time, as in "-1", when the plain name is taken.
    EXPECT_TRUE(std::regex_match(aside, std::regex(std::regex_replace(StorePath(), std::regex(R"([.])"), R"(\.)") +
                                                   R"(\.corrupt-\d{8}-\d{6}(-\d+)?)")))
        << aside;
    EXPECT_EQ(ReadBytes(aside), damaged);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(aside), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("damaged"), std::string::npos) << lines[0];
    asideFiles.push_back(aside);

    // The fresh store works.
    s.SetInt("Credits", 8);
    ASSERT_TRUE(s.Save());
    s.Close();
    ASSERT_TRUE(Open(s));
    EXPECT_EQ(s.GetInt("Credits"), 8);
  }
  // Damage found within the same second never overwrites an earlier moved-aside file.
  std::sort(asideFiles.begin(), asideFiles.end());
  // std::unique compares neighbours, which is why the names are sorted first; it returns the end
  // if no two are equal.
  EXPECT_EQ(std::unique(asideFiles.begin(), asideFiles.end()), asideFiles.end());
  for (const std::string& f : asideFiles) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

INSTANTIATE_TEST_SUITE_P(Backends, PrefsFileTest,
                         ::testing::Values(BackendCase{PrefsBackendKind::Sqlite, "prefs.db"},
                                           BackendCase{PrefsBackendKind::AtomicFile, "prefs.json"}),
                         [](const auto& info) {
                           // The name becomes part of the test name, where GoogleTest allows
                           // letters, digits and underscores, so the file name with its dot would
                           // not do.
                           return info.param.kind == PrefsBackendKind::Sqlite ? "Sqlite" : "AtomicFile";
                         });

// Runs SQL on its own connection, so the store must be closed first. A failed ASSERT leaves this
// function but not the calling test.
void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* msg = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
  sqlite3_free(msg);
  sqlite3_close(db);
}

TEST(SqlitePrefsTest, AnotherSqliteDatabaseIsMovedAsideWithItsLog) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  // This is a readable SQLite database that lacks the store's table, so it is set aside for what
  // it holds, not for being damaged.
  Sql(path, "PRAGMA journal_mode=WAL; CREATE TABLE scores(v); INSERT INTO scores VALUES (1)");
  PrefsStore s;
  ASSERT_TRUE(s.Open(path));
  EXPECT_FALSE(s.MovedAsidePath().empty());
  EXPECT_TRUE(std::filesystem::exists(s.MovedAsidePath()));
  EXPECT_TRUE(s.All().empty());
}

// One unreadable row costs only its own key: the rest of the player's progress stays, nothing is
// set aside, one line names the key, and the next write of the key repairs its row.
TEST(SqlitePrefsTest, BadRowSkipsItsKeyAndKeepsTheRest) {
  struct Case {
    const char* name;
    const char* sql;
  } cases[] = {
      {"text in an int row", "UPDATE prefs SET value = 'lots' WHERE key = 'Credits'"},
      {"int out of 32-bit range", "UPDATE prefs SET value = 4294967296 WHERE key = 'Credits'"},
      {"unknown type code", "UPDATE prefs SET type = 7 WHERE key = 'Credits'"},
      {"blob in a string row", "UPDATE prefs SET type = 2, value = x'00ff' WHERE key = 'Credits'"},
      {"null int", "UPDATE prefs SET value = NULL WHERE key = 'Credits'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
      PrefsStore s;
      ASSERT_TRUE(s.Open(path));
      s.SetInt("Credits", 3);
      s.SetInt("Levels_Played", 12);
      s.SetFloat("Best_Time_4", 21.5f);
      s.SetString("Rating_Response", "done");
    }
    // Closing the store in the block above has written the rows to the file, so the UPDATE finds
    // one to spoil.
    Sql(path, c.sql);
    std::vector<std::string> lines;
    int listener = Debug::AddListener([&](Debug::Level, const std::string& line) { lines.push_back(line); });
    PrefsStore s;
    ASSERT_TRUE(s.Open(path));
    Debug::RemoveListener(listener);
    EXPECT_TRUE(s.MovedAsidePath().empty());
    EXPECT_EQ(s.GetInt("Credits", -1), -1);
    EXPECT_EQ(s.GetInt("Levels_Played"), 12);
    EXPECT_EQ(s.GetFloat("Best_Time_4"), 21.5f);
    EXPECT_EQ(s.GetString("Rating_Response"), "done");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"Credits\""), std::string::npos) << lines[0];
    // Writing the key again must replace the bad row, which the reopening then shows.
    s.SetInt("Credits", 40);
    s.Close();
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("Credits"), 40);
    // Counted while the store is open. A file moved aside, or a -shm file, would make it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2) << "prefs.db and its -wal only";
  }
}

// A header SQLite reads but will not write (an unknown write version: byte 18) would make every
// Save fail: the store is set aside and rebuilt from the values it held, so nothing is lost.
TEST(SqlitePrefsTest, UnwritableStoreIsRebuiltFromItsValues) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  {
    PrefsStore s;
    ASSERT_TRUE(s.Open(path));
    s.SetInt("Credits", 1250);
    s.SetString("Rating_Response", "done");
  }
  std::string bytes = ReadBytes(path);
  // The SQLite header takes the first 100 bytes, so byte 18 is sure to exist.
  ASSERT_GT(bytes.size(), 100u);
  bytes[18] = 3;
  WriteBytes(path, bytes);
  PrefsStore s;
  ASSERT_TRUE(s.Open(path));
  EXPECT_FALSE(s.MovedAsidePath().empty());
  EXPECT_EQ(s.GetInt("Credits"), 1250);
  s.SetInt("Credits", 1300);
  ASSERT_TRUE(s.Save());
  s.Close();
  // Opening the same object again shows that the rebuilt file is whole and writable, and that
  // MovedAsidePath speaks of the latest Open, not of the earlier one.
  ASSERT_TRUE(s.Open(path));
  EXPECT_TRUE(s.MovedAsidePath().empty());
  EXPECT_EQ(s.GetInt("Credits"), 1300);
  EXPECT_EQ(s.GetString("Rating_Response"), "done");
}

// A VFS that ends the process just before its n-th write or sync: a kill at each I/O step of
// whatever the process does next.
struct CrashingVfs {
  // Everything is static because SQLite calls plain function pointers. real is the VFS that does
  // the work, and vfs is the copy registered in front of it.
  static inline sqlite3_vfs* real = nullptr;
  static inline sqlite3_vfs vfs{};
  // One count for all files opened through this VFS, so steps on the database and on its log are
  // numbered in a single sequence.
  static inline int countdown = 0;
  // SQLite allocates szOsFile bytes and hands them over as a sqlite3_file*, so base has to be the
  // first member for the casts to hold.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static inline sqlite3_io_methods methods{};

  // Called before the real operation, so a count of n dies with n - 1 steps done. Past zero the
  // count turns negative and no longer ends the process. Since _exit keeps what earlier writes
  // gave to the kernel, this models a killed process and not a power cut.
  static void Tick() {
    if (--countdown == 0) _exit(42);
  }
  static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
    int rc = real->xOpen(real, name, file->real, flags, outFlags);
    // SQLite calls xClose on a file whose pMethods is set, even after a failed open, so it must be
    // null when the real open fails.
    file->base.pMethods = rc == SQLITE_OK ? &methods : nullptr;
    return rc;
  }
  // Meant for a forked child, since it changes the default VFS of the whole process. The real VFS
  // has to be looked up before the registration, or the wrapper would find itself. Functions not
  // replaced here, such as the one that deletes files, are inherited from the copy and do not
  // count as steps.
  static void Install(int crashAt) {
    countdown = crashAt;
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "crashing";
    vfs.szOsFile = sizeof(File);
    vfs.xOpen = Open;
    methods = sqlite3_io_methods{};
    // Version 1 has no shared-memory methods, so SQLite can use a WAL through this VFS only in
    // exclusive locking mode.
    methods.iVersion = 1;
    methods.xClose = [](sqlite3_file* f) {
      // The real file is closed before its memory is freed, and the result is kept for SQLite.
      int rc = R(f)->pMethods->xClose(R(f));
      sqlite3_free(R(f));
      return rc;
    };
    methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); };
    methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      Tick();
      return R(f)->pMethods->xWrite(R(f), b, n, o);
    };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
      // Truncating changes the file too, so it counts as a step.
      Tick();
      return R(f)->pMethods->xTruncate(R(f), n);
    };
    methods.xSync = [](sqlite3_file* f, int flags) {
      Tick();
      return R(f)->pMethods->xSync(R(f), flags);
    };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return R(f)->pMethods->xFileSize(R(f), n); };
    methods.xLock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); };
    methods.xSectorSize = [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); };
    // The 1 makes this the default, so a store that opens its database without naming a VFS gets
    // it.
    sqlite3_vfs_register(&vfs, 1);
  }
};

// The first start of the game is killed at each write and sync of creating the store in turn;
// the next start must find an empty file or a whole store, never a damaged one to set aside.
TEST(SqlitePrefsTest, CreationKilledAtAnyStepLeavesNothingToSetAside) {
  int completed = 0;
  // Each pass lets the child get one step further in a new folder, until a run finishes with exit
  // code 0. The limit of 200 ends the loop if that does not happen.
  for (int step = 1; step < 200 && completed == 0; ++step) {
    SCOPED_TRACE("killed at I/O step " + std::to_string(step));
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      CrashingVfs::Install(step);
      PrefsStore* s = new PrefsStore();
      if (!s->Open(path)) _exit(3);
      s->SetInt("Credits", 7);
      if (!s->Save()) _exit(4);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_NE(WEXITSTATUS(status), 3);
    ASSERT_NE(WEXITSTATUS(status), 4);
    if (WEXITSTATUS(status) == 0) ++completed;
    PrefsStore s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_TRUE(s.MovedAsidePath().empty());
    // The default equals the value written, so this holds whether or not the key reached the disk
    // and fails only on a wrong value.
    EXPECT_EQ(s.GetInt("Credits", 7), 7);
    if (completed) EXPECT_TRUE(s.HasKey("Credits"));
  }
  EXPECT_EQ(completed, 1) << "the creation never ran to its end";
}

// What an older game left when killed during creation (format marks, no table) holds nothing,
// so it becomes a store instead of being set aside.
TEST(SqlitePrefsTest, HalfMadeStoreOfAnOlderGameIsCompleted) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  Sql(path, "PRAGMA application_id = 1363562578");  // 0x51465052, "QFPR"
  PrefsStore s;
  ASSERT_TRUE(s.Open(path));
  EXPECT_TRUE(s.MovedAsidePath().empty());
  s.SetInt("Credits", 5);
  s.Close();
  // Reopening proves that the completed store was written to the file and not just kept in memory.
  ASSERT_TRUE(s.Open(path));
  EXPECT_EQ(s.GetInt("Credits"), 5);
}

// A read-only look changes nothing on disk: not for a store left with its -wal by a killed
// game (the values in the -wal are read), not for a damaged one, not for one the game holds.
TEST(SqlitePrefsTest, ReadOnlyLookCreatesAndRenamesNothing) {
  // Pairs each path with its bytes, so a new, renamed or altered file changes the result. Sorting
  // is needed because directory iteration has no set order.
  auto listing = [](const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& e : std::filesystem::directory_iterator(folder)) out.emplace_back(e.path(), ReadBytes(e.path()));
    std::sort(out.begin(), out.end());
    return out;
  };
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  pid_t pid = fork();
  if (pid == 0) {
    PrefsStore* s = new PrefsStore();  // killed with it open: the -wal stays
    if (!s->Open(path)) _exit(3);
    s->SetInt("Credits", 9);
    s->Save();
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Without a -wal left behind, the look below would not show that its values are read.
  ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
  auto before = listing(dir.Path());
  PrefsMap values;
  std::string error;
  ASSERT_TRUE(PrefsStore::ReadOnly(path, &values, &error)) << error;
  EXPECT_EQ(std::get<int32_t>(values.at("Credits")), 9);
  EXPECT_EQ(listing(dir.Path()), before);

  {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t game = fork();  // the game holds the store while it runs
    if (game == 0) {
      PrefsStore* s = new PrefsStore();
      if (!s->Open(path)) _exit(3);
      s->SetInt("Credits", 10);
      s->Save();
      // The byte tells the parent that the store is open and saved. Looking earlier could come
      // before the lock is taken.
      char ok = 1;
      if (write(fds[1], &ok, 1) != 1) _exit(4);
      pause();
    }
    char ok = 0;
    ASSERT_EQ(read(fds[0], &ok, 1), 1);
    EXPECT_FALSE(PrefsStore::ReadOnly(path, &values, &error));
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    kill(game, SIGKILL);
    waitpid(game, &status, 0);
    close(fds[0]);
    close(fds[1]);
  }

  WriteBytes(path, "not a store at all, but long enough to look like a header.....................");
  std::filesystem::remove(path + "-wal");
  // Listed anew, because the game's run and the two lines above have changed the folder.
  before = listing(dir.Path());
  EXPECT_FALSE(PrefsStore::ReadOnly(path, &values, &error));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_EQ(listing(dir.Path()), before);
}

// The store is the player's alone, and a link planted beside it is never written through.
TEST(SqlitePrefsTest, StoreIsPrivateAndRefusesPlantedLinks) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  {
    PrefsStore s;
    ASSERT_TRUE(s.Open(path));
    s.SetInt("Credits", 1);
  }
  // Exactly read and write for the owner: a further bit for the group or others fails the
  // comparison.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The first link stands where the log of an existing store would go, the second in place of the
  // store itself. That is why a store is made first in just one of the cases.
  for (const char* planted : {"-wal", ""}) {
    SCOPED_TRACE(std::string("link at prefs.db") + planted);
    TempDir d2;
    const std::string p2 = d2.File("prefs.db");
    const std::string victim = d2.File("victim");
    WriteBytes(victim, "keep me");
    if (*planted) {
      PrefsStore s;
      ASSERT_TRUE(s.Open(p2));
      s.SetInt("Credits", 1);
      s.Close();
    }
    std::filesystem::create_symlink(victim, p2 + planted);
    PrefsStore s;
    std::string error;
    EXPECT_FALSE(s.Open(p2, &error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    // After the refused Open the store works in memory, and neither this change nor Close may
    // reach the link's target.
    s.SetInt("Credits", 2);
    s.Close();
    EXPECT_EQ(ReadBytes(victim), "keep me");
  }
}

TEST(SqlitePrefsTest, StoreFromANewerGameIsLeftUntouched) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  {
    PrefsStore s;
    ASSERT_TRUE(s.Open(path));
    s.SetInt("Credits", 3);
  }
  Sql(path, "PRAGMA user_version = 99");
  // Taken after the version change, so the comparison covers what the store does and not the edit.
  const std::string before = ReadBytes(path);
  PrefsStore s;
  std::string error;
  EXPECT_FALSE(s.Open(path, &error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
  EXPECT_FALSE(s.IsOpen());
  s.SetInt("Credits", 4);  // still usable in memory
  // Save reports success without an open file, so callers need no special case for a store that
  // could not be opened.
  EXPECT_TRUE(s.Save());
  s.Close();
  EXPECT_EQ(ReadBytes(path), before);
  // One entry means that neither a moved-aside copy nor a log was left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(SqlitePrefsTest, MissingFolderFailsWithoutCrashing) {
  TempDir dir;
  PrefsStore s;
  std::string error;
  // Open does not create the missing folders; it fails with a message and leaves the store usable
  // in memory.
  EXPECT_FALSE(s.Open(dir.File("no/such/folder/prefs.db"), &error));
  EXPECT_FALSE(error.empty());
  s.SetInt("Credits", 1);
  EXPECT_EQ(s.GetInt("Credits"), 1);
}

}  // namespace
}  // namespace qf
