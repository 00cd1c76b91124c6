// SQLite store: one row per key in WAL mode with synchronous=FULL. A Save is one
// transaction that rewrites only the changed rows, so its cost does not grow with the
// number of keys, and another process (quillfen-data) editing other keys is not overwritten.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/prefs/prefs_backend.h"

namespace qf {
namespace {

// Marks the file as ours ("QFPR"), so another SQLite database under our name is not mistaken for a store.
constexpr int32_t kApplicationId = 0x51465052;
constexpr int kFormatVersion = 1;

class SqliteBackend final : public PrefsBackend {
 public:
  SqliteBackend(std::string path, bool readOnly) : path_(std::move(path)), readOnly_(readOnly) {}
  ~SqliteBackend() override { CloseDb(); }

  LoadResult Load(PrefsMap& out, std::string* message) override {
    // Writes never go through a link planted in the data folder: not for the store, not for
    // the journal files SQLite opens beside it.
    for (const std::string& f : {path_, path_ + "-wal", path_ + "-shm", path_ + "-journal"}) {
      struct stat st{};
      if (::lstat(f.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        *message = f + " is a symbolic link; the store is not opened through it";
        return LoadResult::Failed;
      }
    }
    if (readOnly_) return LoadSnapshot(out, message);
    if (!inspectOnly_) {
      // A new store is the player's alone (0600); SQLite gives its journal files the same mode.
      int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) ::close(fd);
    }
    int flags = SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_READWRITE | (inspectOnly_ ? 0 : SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, message);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // The game is the only writer: holding the file lock for the whole session saves the
    // lock calls and the shared-memory index of every transaction (must precede the first read).
    if (!Exec("PRAGMA locking_mode = EXCLUSIVE", message)) return CloseWith(LoadResult::Failed);

    int64_t appId = 0, version = 0, tables = 0;
    if ((rc = QueryInt("PRAGMA application_id", &appId)) != SQLITE_OK ||
        (rc = QueryInt("PRAGMA user_version", &version)) != SQLITE_OK ||
        (rc = QueryInt("SELECT count(*) FROM sqlite_schema", &tables)) != SQLITE_OK) {
      return Fail(rc, message);
    }
    // A new (empty) file, or one whose creation an older game was killed in (format marks
    // written, no table yet): nothing is in it, so it is made a store.
    if (tables == 0 && (appId == 0 || appId == kApplicationId)) {
      if (inspectOnly_) return CloseWith(LoadResult::Ok);
      return Create(message);
    }
    if (appId != kApplicationId) {
      *message = "not a preferences store (another SQLite database)";
      return CloseWith(LoadResult::Damaged);
    }
    if (version > kFormatVersion) {
      *message = "written by a newer version of the game (format " + std::to_string(version) + ")";
      return CloseWith(LoadResult::Failed);
    }
    std::string check;
    if ((rc = QueryText("PRAGMA quick_check", &check)) != SQLITE_OK) return Fail(rc, message);
    if (check != "ok") {
      *message = "integrity check failed: " + check;
      return CloseWith(LoadResult::Damaged);
    }
    if (LoadResult r = ReadRows(out, message); r != LoadResult::Ok) return CloseWith(r);
    if (inspectOnly_) return CloseWith(LoadResult::Ok);
    // A damaged header (a write version SQLite does not know) opens the file read-only: the
    // values are all there, but no Save would ever reach the disk.
    if (sqlite3_db_readonly(db_, "main") == 1) {
      *message = (message->empty() ? "" : *message + "; ") + "SQLite can read but not write the file";
      return CloseWith(LoadResult::Unwritable);
    }
    return Configure(message);
  }

  bool Write(const PrefsMap& all, const std::set<std::string>& changed, std::string* error) override {
    if (!db_) {
      *error = "store is not open";
      return false;
    }
    if (!Step(begin_, error)) return false;
    for (const std::string& key : changed) {
      auto it = all.find(key);
      sqlite3_stmt* st = it == all.end() ? delete_ : upsert_;
      sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (it != all.end()) {
        const PrefsValue& v = it->second;
        sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
        if (const int32_t* i = std::get_if<int32_t>(&v)) sqlite3_bind_int(st, 3, *i);
        if (const float* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 3, *f);
        if (const std::string* s = std::get_if<std::string>(&v)) {
          sqlite3_bind_text(st, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
        }
      }
      int rc = sqlite3_step(st);
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
      if (rc != SQLITE_DONE) {
        *error = sqlite3_errmsg(db_);
        Exec("ROLLBACK", nullptr);
        return false;
      }
    }
    if (!Step(commit_, error)) {
      Exec("ROLLBACK", nullptr);
      return false;
    }
    return true;
  }

  std::vector<std::string> Files() const override { return {path_, path_ + "-wal"}; }
  std::vector<std::string> ScratchFiles() const override { return {path_ + "-shm"}; }

 private:
  // SQLite cannot read a WAL store without creating files beside it, so a read-only look takes
  // a copy: while holding a read lock on SQLite's shared-lock bytes (as any reader would; a game
  // holding the store fails it, "database is locked") the store and its -wal are copied into a
  // private temporary folder, and the copy is opened and read there.
  LoadResult LoadSnapshot(PrefsMap& out, std::string* message) {
    int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      *message = std::strerror(errno);
      return LoadResult::Failed;
    }
    struct flock lock{};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000002;  // SQLite's SHARED_FIRST (PENDING_BYTE + 2)
    lock.l_len = 510;           // SHARED_SIZE
    if (::fcntl(fd, F_SETLK, &lock) != 0) {
      ::close(fd);
      *message = "database is locked";
      return LoadResult::Failed;
    }
    const char* tmpRoot = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmpRoot && *tmpRoot ? tmpRoot : "/tmp") + "/quillfen-prefs-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
      ::close(fd);
      *message = "cannot make a temporary folder: " + std::string(std::strerror(errno));
      return LoadResult::Failed;
    }
    const std::string copy = tmpl + "/prefs.db";
    // The lock belongs to fd: the store is read through it (closing any other descriptor of the
    // file would drop the lock).
    bool ok = CopyFd(fd, copy);
    int walFd = ::open((path_ + "-wal").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (walFd >= 0) {
      ok = CopyFd(walFd, copy + "-wal") && ok;
      ::close(walFd);
    }
    ::close(fd);
    LoadResult r = LoadResult::Failed;
    if (!ok) {
      *message = "cannot copy the store for reading: " + std::string(std::strerror(errno));
    } else {
      SqliteBackend reader(copy, false);
      reader.inspectOnly_ = true;
      r = reader.Load(out, message);
    }
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return r;
  }

  static bool CopyFd(int from, const std::string& to) {
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) return false;
    char buf[1 << 16];
    off_t at = 0;
    bool ok = true;
    for (;;) {
      ssize_t n = ::pread(from, buf, sizeof buf, at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      for (ssize_t done = 0; done < n;) {
        ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
          ok = false;
          break;
        }
        done += w;
      }
      if (!ok) break;
      at += n;
    }
    return (::close(out) == 0) && ok;
  }

  static bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
  }

  LoadResult Fail(int rc, std::string* message) {
    *message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return CloseWith(IsDamage(rc) ? LoadResult::Damaged : LoadResult::Failed);
  }

  LoadResult CloseWith(LoadResult r) {
    CloseDb();
    return r;
  }

  void CloseDb() {
    for (sqlite3_stmt** st : {&begin_, &commit_, &upsert_, &delete_}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  bool Step(sqlite3_stmt* st, std::string* error) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE && error) *error = sqlite3_errmsg(db_);
    return rc == SQLITE_DONE;
  }

  bool Exec(const char* sql, std::string* error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
  }

  int QueryInt(const char* sql, int64_t* out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) {
        *out = sqlite3_column_int64(st, 0);
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(st);
    return rc;
  }

  int QueryText(const char* sql, std::string* out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        *out = t ? reinterpret_cast<const char*>(t) : "";
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(st);
    return rc;
  }

  LoadResult ReadRows(PrefsMap& out, std::string* message) {
    message->clear();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
      *message = std::string("unexpected layout: ") + sqlite3_errmsg(db_);
      sqlite3_finalize(st);
      return IsDamage(rc) || (rc & 0xff) == SQLITE_ERROR ? LoadResult::Damaged : LoadResult::Failed;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* keyText = sqlite3_column_text(st, 0);
      std::string key = keyText ? std::string(reinterpret_cast<const char*>(keyText),
                                              static_cast<size_t>(sqlite3_column_bytes(st, 0)))
                                : std::string();
      int type = sqlite3_column_int(st, 1);
      int valueType = sqlite3_column_type(st, 2);
      bool ok = false;
      if (!keyText) {
        // a NULL key is never written by us
      } else if (type == static_cast<int>(PrefsType::Int) && valueType == SQLITE_INTEGER) {
        int64_t v = sqlite3_column_int64(st, 2);
        ok = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
        if (ok) out[key] = static_cast<int32_t>(v);
      } else if (type == static_cast<int>(PrefsType::Float) &&
                 (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER || valueType == SQLITE_NULL)) {
        // SQLite stores NaN as NULL.
        out[key] = valueType == SQLITE_NULL ? std::nanf("") : static_cast<float>(sqlite3_column_double(st, 2));
        ok = true;
      } else if (type == static_cast<int>(PrefsType::String) && valueType == SQLITE_TEXT) {
        out[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                               static_cast<size_t>(sqlite3_column_bytes(st, 2)));
        ok = true;
      }
      if (!ok) {
        // One unreadable row costs only its key: the reader gets its default, the next write
        // of the key replaces the row, and every other value is kept.
        if (!message->empty()) *message += ", ";
        *message += keyText ? "\"" + key + "\"" : "a row without a key";
      }
    }
    if (rc != SQLITE_DONE) {
      *message = sqlite3_errmsg(db_);
      sqlite3_finalize(st);
      return IsDamage(rc) ? LoadResult::Damaged : LoadResult::Failed;
    }
    sqlite3_finalize(st);
    if (!message->empty()) *message = "skipped unreadable values of " + *message;
    return LoadResult::Ok;
  }

  // The format marks and the table in one transaction: a kill at any moment leaves either an
  // empty file or a whole store.
  LoadResult Create(std::string* message) {
    std::string sql = "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(kApplicationId) +
                      "; PRAGMA user_version = " + std::to_string(kFormatVersion) +
                      "; CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
                      " WITHOUT ROWID; COMMIT";
    if (!Exec(sql.c_str(), message)) {
      Exec("ROLLBACK", nullptr);
      return CloseWith(LoadResult::Failed);
    }
    return Configure(message);
  }

  LoadResult Configure(std::string* message) {
    std::string mode;
    int rc = QueryText("PRAGMA journal_mode = WAL", &mode);
    if (rc != SQLITE_OK || mode != "wal") {
      *message = rc != SQLITE_OK ? sqlite3_errmsg(db_) : "cannot switch to WAL mode (" + mode + ")";
      return CloseWith(LoadResult::Failed);
    }
    // A commit is durable once COMMIT returns; checkpoint every 256 pages to keep the WAL near 1 MiB.
    if (!Exec("PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 256", message)) {
      return CloseWith(LoadResult::Failed);
    }
    if (sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?, ?, ?)", -1, &upsert_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &delete_, nullptr) != SQLITE_OK) {
      *message = sqlite3_errmsg(db_);
      return CloseWith(LoadResult::Failed);
    }
    return LoadResult::Ok;
  }

  std::string path_;
  bool readOnly_ = false;
  bool inspectOnly_ = false;  // a private copy being read: no creation, no WAL set-up
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
};

}  // namespace

std::unique_ptr<PrefsBackend> MakeSqliteBackend(const std::string& path, bool readOnly) {
  return std::make_unique<SqliteBackend>(path, readOnly);
}

}  // namespace qf
