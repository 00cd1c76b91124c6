/*
 * Stores accounts, login sessions, saves and achievement progress in one SQLite database. Open
 * prepares the connection and its tables; after that each public method locks the mutex, builds a
 * Stmt, binds values in placeholder order and steps it. Lookups turn a result row into a struct,
 * or give nullopt when there is none. The rules on unique names, which save wins and when progress
 * stops are in the SQL, so they hold within a single statement.
 */
#include "sqlite_cloud_store.h"

#include <sqlite3.h>

#include <algorithm>

namespace qf::cloud {
namespace {

// Runs on every Open, so IF NOT EXISTS leaves existing tables alone; a column changed here does
// not reach a file that already has the table. The two-column primary keys are the targets of the
// ON CONFLICT clauses in PutSave and AdvanceAchievement and must match them.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  created_at_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  expires_at_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS saves (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  name TEXT NOT NULL,
  description TEXT NOT NULL,
  saved_at_ms INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY (account_id, name));
CREATE TABLE IF NOT EXISTS achievements (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  id TEXT NOT NULL,
  steps INTEGER NOT NULL,
  unlocked INTEGER NOT NULL,
  unlocked_at_ms INTEGER NOT NULL,
  PRIMARY KEY (account_id, id));
)sql";

// One prepared statement with its parameters bound in order, finalized on scope exit.
class Stmt {
 public:
  // A failed prepare leaves s_ null, which Step reports as SQLITE_ERROR, so callers need only
  // check the step result.
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Stmt() { sqlite3_finalize(s_); }
  bool ok() const { return s_ != nullptr; }
  Stmt& Bind(const std::string& v) {
    // SQLite numbers parameters from 1, hence the increment before use. SQLITE_TRANSIENT makes
    // SQLite copy the bytes, so the string need not outlive this call.
    sqlite3_bind_text(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& Blob(const std::string& v) {
    sqlite3_bind_blob(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& Bind(int64_t v) {
    sqlite3_bind_int64(s_, ++n_, v);
    return *this;
  }
  int Step() { return s_ ? sqlite3_step(s_) : SQLITE_ERROR; }
  int64_t Int(int col) { return sqlite3_column_int64(s_, col); }
  // Valid only after Step returned SQLITE_ROW; columns count from 0. Taking pointer and length
  // keeps zero bytes inside save data, and a null pointer, which SQLite gives for an empty blob,
  // becomes an empty string.
  std::string Text(int col) {
    const void* p = sqlite3_column_blob(s_, col);
    return p ? std::string(static_cast<const char*>(p), sqlite3_column_bytes(s_, col)) : std::string();
  }

 private:
  sqlite3_stmt* s_ = nullptr;
  int n_ = 0;
};

}  // namespace

std::unique_ptr<SqliteCloudStore> SqliteCloudStore::Open(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    if (error) *error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    // SQLite can hand back a handle even when opening fails, so it must be closed; the message is
    // copied first because it belongs to the handle.
    sqlite3_close(db);
    return nullptr;
  }
  // Waits up to 5 seconds for a lock held by another connection before a statement fails as busy.
  sqlite3_busy_timeout(db, 5000);
  char* msg = nullptr;
  // Foreign key checks are a setting of the connection, not of the file, so they are switched on
  // at each open.
  std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;") + kSchema;
  if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    if (error) *error = "cannot set up " + path + ": " + (msg ? msg : "unknown error");
    sqlite3_free(msg);
    sqlite3_close(db);
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique.
  return std::unique_ptr<SqliteCloudStore>(new SqliteCloudStore(db));
}

// sqlite3_close refuses while statements are open; each Stmt is local to a method, so none is left
// by now.
SqliteCloudStore::~SqliteCloudStore() { sqlite3_close(db_); }

bool SqliteCloudStore::CreateAccount(const std::string& name, const std::string& hash, int64_t nowMs,
                                     AccountRow* created, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  Stmt s(db_, "INSERT INTO accounts(name, password_hash, created_at_ms) VALUES(?, ?, ?)");
  int rc = s.Bind(name).Bind(hash).Bind(nowMs).Step();
  if (rc != SQLITE_DONE) {
    // The error code and the last row id belong to the connection, so both are read under the lock
    // that covered the insert. A taken name gives the fixed text "exists"; other failures give
    // SQLite's own message.
    if (error) *error = sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE ? "exists" : sqlite3_errmsg(db_);
    return false;
  }
  if (created) *created = {sqlite3_last_insert_rowid(db_), name, hash};
  return true;
}

std::optional<AccountRow> SqliteCloudStore::FindAccount(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  Stmt s(db_, "SELECT id, name, password_hash FROM accounts WHERE name = ?");
  if (s.Bind(name).Step() != SQLITE_ROW) return std::nullopt;
  return AccountRow{s.Int(0), s.Text(1), s.Text(2)};
}

// False for a token hash already stored, and for an account id that does not exist, through the
// foreign key.
bool SqliteCloudStore::CreateSession(const std::string& tokenHash, int64_t accountId, int64_t expiresAtMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  Stmt s(db_, "INSERT INTO sessions(token_hash, account_id, expires_at_ms) VALUES(?, ?, ?)");
  return s.Bind(tokenHash).Bind(accountId).Bind(expiresAtMs).Step() == SQLITE_DONE;
}

std::optional<AccountRow> SqliteCloudStore::SessionAccount(const std::string& tokenHash, int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A session ending at 1000 is still good at 999 and gone at 1000; DeleteExpiredSessions uses the
  // matching <=, so it removes just the rows this query no longer accepts.
  Stmt s(db_,
         "SELECT a.id, a.name, a.password_hash FROM sessions s JOIN accounts a ON a.id = s.account_id "
         "WHERE s.token_hash = ? AND s.expires_at_ms > ?");
  if (s.Bind(tokenHash).Bind(nowMs).Step() != SQLITE_ROW) return std::nullopt;
  return AccountRow{s.Int(0), s.Text(1), s.Text(2)};
}

void SqliteCloudStore::DeleteSession(const std::string& tokenHash) {
  std::lock_guard<std::mutex> lock(mutex_);
  Stmt(db_, "DELETE FROM sessions WHERE token_hash = ?").Bind(tokenHash).Step();
}

void SqliteCloudStore::DeleteExpiredSessions(int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  Stmt(db_, "DELETE FROM sessions WHERE expires_at_ms <= ?").Bind(nowMs).Step();
}

std::optional<SaveRow> SqliteCloudStore::LoadSaveLocked(int64_t accountId, const std::string& name) {
  Stmt s(db_, "SELECT description, saved_at_ms, data FROM saves WHERE account_id = ? AND name = ?");
  if (s.Bind(accountId).Bind(name).Step() != SQLITE_ROW) return std::nullopt;
  return SaveRow{s.Text(0), s.Int(1), s.Text(2)};
}

std::optional<SaveRow> SqliteCloudStore::LoadSave(int64_t accountId, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  return LoadSaveLocked(accountId, name);
}

// Returns the row that is stored afterwards, which may not be the one passed in. With a stored
// time of 200, a save from 150 changes nothing and the 200 row comes back; an equal time
// overwrites.
std::optional<SaveRow> SqliteCloudStore::PutSave(int64_t accountId, const std::string& name, const SaveRow& save) {
  std::lock_guard<std::mutex> lock(mutex_);
  Stmt s(db_,
         "INSERT INTO saves(account_id, name, description, saved_at_ms, data) VALUES(?, ?, ?, ?, ?) "
         "ON CONFLICT(account_id, name) DO UPDATE SET description = excluded.description, "
         "saved_at_ms = excluded.saved_at_ms, data = excluded.data WHERE excluded.saved_at_ms >= saves.saved_at_ms");
  if (s.Bind(accountId).Bind(name).Bind(save.description).Bind(save.savedAtMs).Blob(save.data).Step() != SQLITE_DONE)
    return std::nullopt;
  // The mutex is already held, and std::mutex cannot be locked twice by one thread, so LoadSave
  // would hang here.
  return LoadSaveLocked(accountId, name);
}

std::vector<AchievementRow> SqliteCloudStore::Achievements(int64_t accountId) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<AchievementRow> out;
  Stmt s(db_, "SELECT id, unlocked, steps, unlocked_at_ms FROM achievements WHERE account_id = ? ORDER BY id");
  s.Bind(accountId);
  while (s.Step() == SQLITE_ROW) out.push_back({s.Text(0), s.Int(1) != 0, static_cast<int>(s.Int(2)), s.Int(3)});
  return out;
}

bool SqliteCloudStore::AdvanceAchievement(int64_t accountId, const std::string& id, int steps, int totalSteps,
                                          int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  // One statement: a new row, or more steps on an achievement not yet unlocked.
  int64_t start = totalSteps == 0 ? 0 : std::min(steps, totalSteps);
  // Used for a new row only: 3 of 10 starts locked at 3, 12 of 10 starts unlocked at 10, and a
  // total of 0 unlocks at once with 0 steps.
  int64_t unlockedNow = totalSteps == 0 || start >= totalSteps;
  // In the update, steps means the stored value in all three expressions: 8 stored plus 5 against
  // a total of 10 gives 13, so steps becomes 10 and the row unlocks at ?5. An unlocked row is
  // skipped, which keeps its first unlock time, and the call still returns true.
  Stmt s(db_,
         "INSERT INTO achievements(account_id, id, steps, unlocked, unlocked_at_ms) VALUES(?1, ?2, ?3, ?4, "
         "CASE WHEN ?4 = 1 THEN ?5 ELSE 0 END) "
         "ON CONFLICT(account_id, id) DO UPDATE SET "
         "steps = CASE WHEN ?6 = 0 THEN steps ELSE min(?6, steps + ?7) END, "
         "unlocked = CASE WHEN ?6 = 0 OR steps + ?7 >= ?6 THEN 1 ELSE 0 END, "
         "unlocked_at_ms = CASE WHEN ?6 = 0 OR steps + ?7 >= ?6 THEN ?5 ELSE 0 END "
         "WHERE unlocked = 0");
  return s.Bind(accountId).Bind(id).Bind(start).Bind(unlockedNow).Bind(nowMs).Bind(int64_t{totalSteps}).Bind(int64_t{steps}).Step() ==
         SQLITE_DONE;
}

}  // namespace qf::cloud
