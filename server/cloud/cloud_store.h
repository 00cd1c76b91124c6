// CloudStore: where the cloud service keeps its accounts, sessions, saved games and achievements.
// Two implementations: SQLite (one file, the embedded default) and PostgreSQL (shared by several
// service processes). Every statement takes its values as bound parameters; nothing a client
// sends is ever part of the SQL text. Each call is one transaction. Calls are thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qf::cloud {

struct AccountRow {
  int64_t id = 0;
  std::string name;
  std::string passwordHash;  // libsodium's Argon2id string (salt and limits inside)
};

struct SaveRow {
  std::string description;
  int64_t savedAtMs = 0;
  std::string data;
};

struct AchievementRow {
  std::string id;
  bool unlocked = false;
  int steps = 0;
  int64_t unlockedAtMs = 0;
};

class CloudStore {
 public:
  virtual ~CloudStore() = default;

  // False (with error set to "exists") when the name is taken.
  virtual bool CreateAccount(const std::string& name, const std::string& passwordHash, int64_t nowMs,
                             AccountRow* created, std::string* error) = 0;
  virtual std::optional<AccountRow> FindAccount(const std::string& name) = 0;

  // Sessions are kept by a hash of their token, never the token itself.
  virtual bool CreateSession(const std::string& tokenHash, int64_t accountId, int64_t expiresAtMs) = 0;
  // The account of a session that has not expired at nowMs.
  virtual std::optional<AccountRow> SessionAccount(const std::string& tokenHash, int64_t nowMs) = 0;
  virtual void DeleteSession(const std::string& tokenHash) = 0;
  virtual void DeleteExpiredSessions(int64_t nowMs) = 0;

  virtual std::optional<SaveRow> LoadSave(int64_t accountId, const std::string& name) = 0;
  // Keeps the given save only when it is at least as recent as the stored one; returns the row
  // that is stored afterwards.
  virtual std::optional<SaveRow> PutSave(int64_t accountId, const std::string& name, const SaveRow& save) = 0;

  virtual std::vector<AchievementRow> Achievements(int64_t accountId) = 0;
  // totalSteps 0: unlock now. Otherwise add steps (capped at totalSteps), unlocking at the total.
  virtual bool AdvanceAchievement(int64_t accountId, const std::string& id, int steps, int totalSteps,
                                  int64_t nowMs) = 0;
};

// "sqlite:PATH" or "postgresql://…" (any libpq connection URI). Null with a reason in error.
std::unique_ptr<CloudStore> OpenCloudStore(const std::string& spec, std::string* error);

}  // namespace qf::cloud
