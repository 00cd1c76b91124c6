/*
 * Runs each store operation as parameterised SQL over one libpq connection. Open connects and
 * creates the tables, and the store then owns the connection until its destructor. Each operation
 * takes the mutex, fills a Params, lets Exec run the statement into a Result, and copies the
 * columns out before the Result is freed. Results arrive in binary, so integers and booleans are
 * read with BinInt, and strings and save data with Text.
 */
#include "postgres_cloud_store.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>

namespace qf::cloud {
namespace {

// IF NOT EXISTS lets this run at every start without touching existing data. The UNIQUE name and
// the two-column primary keys matter beyond lookups: CreateAccount depends on the first to detect
// a taken name, and the ON CONFLICT clauses need the others.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  created_at_ms BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  expires_at_ms BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS saves (
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  name TEXT NOT NULL,
  description TEXT NOT NULL,
  saved_at_ms BIGINT NOT NULL,
  data BYTEA NOT NULL,
  PRIMARY KEY (account_id, name));
CREATE TABLE IF NOT EXISTS achievements (
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  id TEXT NOT NULL,
  steps INTEGER NOT NULL,
  unlocked BOOLEAN NOT NULL,
  unlocked_at_ms BIGINT NOT NULL,
  PRIMARY KEY (account_id, id));
)sql";

// A result freed on scope exit.
struct Result {
  PGresult* r = nullptr;
  // PQclear accepts null, so a Result that was never filled is fine.
  ~Result() { PQclear(r); }
  bool ok() const {
    // libpq returns a null result when it runs out of memory, for example; that is treated as a
    // failure.
    ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }
  int rows() const { return r ? PQntuples(r) : 0; }
  // The length comes from libpq and not from a terminating zero, so save data containing zero
  // bytes is copied whole.
  std::string Text(int row, int col) const { return std::string(PQgetvalue(r, row, col), PQgetlength(r, row, col)); }
  int64_t Int(int row, int col) const { return std::strtoll(PQgetvalue(r, row, col), nullptr, 10); }
  // The five-character SQLSTATE code of a failed statement, or empty when there is none.
  std::string State() const {
    const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return s ? s : "";
  }
};

// Parameters as text, except those marked binary (bytea data).
struct Params {
  std::vector<std::string> values;
  std::vector<int> formats;
  Params& Add(const std::string& v, bool binary = false) {
    // values and formats must stay the same length, since libpq reads them as parallel arrays.
    values.push_back(v);
    formats.push_back(binary ? 1 : 0);
    return *this;
  }
  Params& Add(int64_t v) { return Add(std::to_string(v)); }
};

// Runs one statement, and once more if it failed because the connection was lost. A failure on a
// healthy connection, such as a constraint violation, is not retried. The pointers in vals refer
// to the strings inside p, so p must outlive the call; the temporaries the callers pass do.
void Exec(pg_conn* conn, Result& out, const char* sql, const Params& p) {
  std::vector<const char*> vals;
  std::vector<int> lens;
  for (const auto& v : p.values) {
    vals.push_back(v.data());
    lens.push_back(static_cast<int>(v.size()));
  }
  // Text results, except for bytea columns which the callers select with a binary cast below.
  auto run = [&] {
    // The null type list leaves the server to infer parameter types, which is why the SQL casts
    // its numbers, as in $3::bigint. The last argument applies to every result column; text in
    // binary form is just its bytes.
    return PQexecParams(conn, sql, static_cast<int>(vals.size()), nullptr, vals.data(), lens.data(),
                        p.formats.data(), 1 /* binary results */);
  };
  out.r = run();
  if (!out.ok() && PQstatus(conn) != CONNECTION_OK) {
    // The failed result is freed here because the second run overwrites the pointer.
    PQclear(out.r);
    PQreset(conn);
    out.r = run();
  }
}

// Binary results: integers come as big-endian 8-byte values (BIGINT), 4-byte (INTEGER), 1-byte (BOOLEAN).
int64_t BinInt(const Result& r, int row, int col) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(PQgetvalue(r.r, row, col));
  int len = PQgetlength(r.r, row, col);
  int64_t v = 0;
  // Most significant byte first: the bytes 0, 0, 1, 2 give 1 * 256 + 2 = 258.
  for (int i = 0; i < len; ++i) v = (v << 8) | p[i];
  // Restores the sign of a 4-byte value: FF FF FF FE is 4294967294 after the loop and becomes -2
  // here.
  if (len == 4) v = static_cast<int32_t>(v);
  return v;
}

}  // namespace

std::unique_ptr<PostgresCloudStore> PostgresCloudStore::Open(const std::string& conninfo, std::string* error) {
  pg_conn* conn = PQconnectdb(conninfo.c_str());
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    // libpq ends its messages with a newline, which is trimmed below so that the reason stays on
    // one line.
    if (error) *error = std::string("cannot connect to PostgreSQL: ") + (conn ? PQerrorMessage(conn) : "out of memory");
    while (error && !error->empty() && (error->back() == '\n' || error->back() == ' ')) error->pop_back();
    PQfinish(conn);
    return nullptr;
  }
  // Without this, the server sends a notice for each table that already exists.
  PGresult* r = PQexec(conn, "SET client_min_messages = warning");
  PQclear(r);
  r = PQexec(conn, kSchema);
  // PQexec stops at the first statement that fails and returns its result, so one check covers the
  // whole schema.
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  if (!ok && error) *error = std::string("cannot set up the PostgreSQL tables: ") + PQerrorMessage(conn);
  PQclear(r);
  if (!ok) {
    PQfinish(conn);
    return nullptr;
  }
  return std::unique_ptr<PostgresCloudStore>(new PostgresCloudStore(conn));
}

PostgresCloudStore::~PostgresCloudStore() { PQfinish(conn_); }

bool PostgresCloudStore::CreateAccount(const std::string& name, const std::string& hash, int64_t nowMs,
                                       AccountRow* created, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  Result r;
  // There is no lookup first: the UNIQUE constraint decides, so of two processes creating the same
  // name at once only one succeeds.
  Exec(conn_, r, "INSERT INTO accounts(name, password_hash, created_at_ms) VALUES($1, $2, $3::bigint) RETURNING id",
       Params().Add(name).Add(hash).Add(nowMs));
  if (!r.ok() || r.rows() != 1) {
    // 23505 is PostgreSQL's unique_violation; "exists" is the fixed word the interface promises
    // for a taken name.
    if (error) *error = r.State() == "23505" ? "exists" : PQerrorMessage(conn_);
    return false;
  }
  if (created) *created = {BinInt(r, 0, 0), name, hash};
  return true;
}

std::optional<AccountRow> PostgresCloudStore::FindAccount(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  Result r;
  Exec(conn_, r, "SELECT id, name, password_hash FROM accounts WHERE name = $1", Params().Add(name));
  // A failed query and an unknown name both give nullopt, so the caller cannot tell them apart.
  if (!r.ok() || r.rows() != 1) return std::nullopt;
  return AccountRow{BinInt(r, 0, 0), r.Text(0, 1), r.Text(0, 2)};
}

bool PostgresCloudStore::CreateSession(const std::string& tokenHash, int64_t accountId, int64_t expiresAtMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  Result r;
  Exec(conn_, r, "INSERT INTO sessions(token_hash, account_id, expires_at_ms) VALUES($1, $2::bigint, $3::bigint)",
       Params().Add(tokenHash).Add(accountId).Add(expiresAtMs));
  return r.ok();
}

std::optional<AccountRow> PostgresCloudStore::SessionAccount(const std::string& tokenHash, int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  Result r;
  // The comparison is strict, matching the <= in DeleteExpiredSessions: a session expiring at 1000
  // is already over when nowMs is 1000, whether or not its row has been deleted yet.
  Exec(conn_, r,
       "SELECT a.id, a.name, a.password_hash FROM sessions s JOIN accounts a ON a.id = s.account_id "
       "WHERE s.token_hash = $1 AND s.expires_at_ms > $2::bigint",
       Params().Add(tokenHash).Add(nowMs));
  if (!r.ok() || r.rows() != 1) return std::nullopt;
  return AccountRow{BinInt(r, 0, 0), r.Text(0, 1), r.Text(0, 2)};
}

void PostgresCloudStore::DeleteSession(const std::string& tokenHash) {
  std::lock_guard<std::mutex> lock(mutex_);
  Result r;
  Exec(conn_, r, "DELETE FROM sessions WHERE token_hash = $1", Params().Add(tokenHash));
}

void PostgresCloudStore::DeleteExpiredSessions(int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  Result r;
  Exec(conn_, r, "DELETE FROM sessions WHERE expires_at_ms <= $1::bigint", Params().Add(nowMs));
}

std::optional<SaveRow> PostgresCloudStore::LoadSave(int64_t accountId, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  Result r;
  Exec(conn_, r, "SELECT description, saved_at_ms, data FROM saves WHERE account_id = $1::bigint AND name = $2",
       Params().Add(accountId).Add(name));
  if (!r.ok() || r.rows() != 1) return std::nullopt;
  return SaveRow{r.Text(0, 0), BinInt(r, 0, 1), r.Text(0, 2)};
}

std::optional<SaveRow> PostgresCloudStore::PutSave(int64_t accountId, const std::string& name, const SaveRow& save) {
  std::lock_guard<std::mutex> lock(mutex_);
  Result w;
  // The WHERE on the update keeps the newer save. With 200 stored, a save from 150 changes
  // nothing, while one from 200 or 250 replaces the row; a tie goes to the incoming save.
  Exec(conn_, w,
       "INSERT INTO saves(account_id, name, description, saved_at_ms, data) VALUES($1::bigint, $2, $3, $4::bigint, $5) "
       "ON CONFLICT (account_id, name) DO UPDATE SET description = EXCLUDED.description, "
       "saved_at_ms = EXCLUDED.saved_at_ms, data = EXCLUDED.data WHERE EXCLUDED.saved_at_ms >= saves.saved_at_ms",
       Params().Add(accountId).Add(name).Add(save.description).Add(save.savedAtMs).Add(save.data, true));
  // A skipped update still counts as success, so the row is read back below to learn which version
  // was kept.
  if (!w.ok()) return std::nullopt;
  Result r;
  Exec(conn_, r, "SELECT description, saved_at_ms, data FROM saves WHERE account_id = $1::bigint AND name = $2",
       Params().Add(accountId).Add(name));
  if (!r.ok() || r.rows() != 1) return std::nullopt;
  return SaveRow{r.Text(0, 0), BinInt(r, 0, 1), r.Text(0, 2)};
}

std::vector<AchievementRow> PostgresCloudStore::Achievements(int64_t accountId) {
  std::lock_guard<std::mutex> lock(mutex_);
  Result r;
  Exec(conn_, r, "SELECT id, unlocked, steps, unlocked_at_ms FROM achievements WHERE account_id = $1::bigint ORDER BY id",
       Params().Add(accountId));
  std::vector<AchievementRow> out;
  // A failed query gives an empty list, just like an account with no achievements.
  if (!r.ok()) return out;
  for (int i = 0; i < r.rows(); ++i)
    out.push_back({r.Text(i, 0), BinInt(r, i, 1) != 0, static_cast<int>(BinInt(r, i, 2)), BinInt(r, i, 3)});
  return out;
}

bool PostgresCloudStore::AdvanceAchievement(int64_t accountId, const std::string& id, int steps, int totalSteps,
                                            int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  // start and unlockedNow describe a row that does not exist yet. 3 steps of 10 insert 3, locked;
  // 12 of 10 insert 10, unlocked; a total of 0 inserts 0 steps, unlocked.
  int64_t start = totalSteps == 0 ? 0 : std::min(steps, totalSteps);
  bool unlockedNow = totalSteps == 0 || start >= totalSteps;
  Result r;
  // For an existing row, $6 is the total and $7 the uncapped steps to add. From 8 steps, adding 3
  // of 10 stores 10 and unlocks; from 2 it stores 5 and stays locked with time 0. All three
  // assignments see the old a.steps, so they agree. The final WHERE leaves an unlocked row alone,
  // preserving its first unlock time.
  Exec(conn_, r,
       "INSERT INTO achievements AS a (account_id, id, steps, unlocked, unlocked_at_ms) "
       "VALUES($1::bigint, $2, $3::integer, $4::boolean, CASE WHEN $4::boolean THEN $5::bigint ELSE 0 END) "
       "ON CONFLICT (account_id, id) DO UPDATE SET "
       "steps = CASE WHEN $6::integer = 0 THEN a.steps ELSE LEAST($6::integer, a.steps + $7::integer) END, "
       "unlocked = ($6::integer = 0 OR a.steps + $7::integer >= $6::integer), "
       "unlocked_at_ms = CASE WHEN $6::integer = 0 OR a.steps + $7::integer >= $6::integer THEN $5::bigint ELSE 0 END "
       "WHERE NOT a.unlocked",
       Params().Add(accountId).Add(id).Add(start).Add(std::string(unlockedNow ? "true" : "false")).Add(nowMs)
           .Add(int64_t{totalSteps}).Add(int64_t{steps}));
  // True means the statement ran, even if the achievement was already unlocked and nothing
  // changed.
  return r.ok();
}

}  // namespace qf::cloud
