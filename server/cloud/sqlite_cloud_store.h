// SqliteCloudStore: the cloud service's store in one SQLite file (WAL, synchronous FULL), one
// connection guarded by a mutex.
#pragma once

#include <mutex>

#include "cloud_store.h"

// Declared here so that files including this header do not need sqlite3.h.
struct sqlite3;

namespace qf::cloud {

class SqliteCloudStore final : public CloudStore {
 public:
  // Returns null on failure, with the reason in error if that is not null.
  static std::unique_ptr<SqliteCloudStore> Open(const std::string& path, std::string* error);
  ~SqliteCloudStore() override;

  bool CreateAccount(const std::string& name, const std::string& passwordHash, int64_t nowMs, AccountRow* created,
                     std::string* error) override;
  std::optional<AccountRow> FindAccount(const std::string& name) override;
  bool CreateSession(const std::string& tokenHash, int64_t accountId, int64_t expiresAtMs) override;
  std::optional<AccountRow> SessionAccount(const std::string& tokenHash, int64_t nowMs) override;
  void DeleteSession(const std::string& tokenHash) override;
  void DeleteExpiredSessions(int64_t nowMs) override;
  std::optional<SaveRow> LoadSave(int64_t accountId, const std::string& name) override;
  // Gives back the stored row, which is the earlier one if its time is later than that of save.
  std::optional<SaveRow> PutSave(int64_t accountId, const std::string& name, const SaveRow& save) override;
  std::vector<AchievementRow> Achievements(int64_t accountId) override;
  bool AdvanceAchievement(int64_t accountId, const std::string& id, int steps, int totalSteps, int64_t nowMs) override;

 private:
  // Takes over the connection; private, so a store comes only from Open, with its tables in place.
  explicit SqliteCloudStore(sqlite3* db) : db_(db) {}
  // The caller must hold mutex_.
  std::optional<SaveRow> LoadSaveLocked(int64_t accountId, const std::string& name);
  // Held through each public call after Open, results included.
  std::mutex mutex_;
  // Owned; closed by the destructor.
  sqlite3* db_;
};

}  // namespace qf::cloud
