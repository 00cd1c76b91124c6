// PostgresCloudStore: the cloud service's store in PostgreSQL (libpq), for several service
// processes sharing one database. One connection per store, guarded by a mutex; a dropped
// connection is reset once before a statement fails. Statements use $n parameters only.
#pragma once

#include <mutex>

#include "cloud_store.h"

struct pg_conn;

namespace qf::cloud {

class PostgresCloudStore final : public CloudStore {
 public:
  static std::unique_ptr<PostgresCloudStore> Open(const std::string& conninfo, std::string* error);
  ~PostgresCloudStore() override;

  bool CreateAccount(const std::string& name, const std::string& passwordHash, int64_t nowMs, AccountRow* created,
                     std::string* error) override;
  std::optional<AccountRow> FindAccount(const std::string& name) override;
  bool CreateSession(const std::string& tokenHash, int64_t accountId, int64_t expiresAtMs) override;
  std::optional<AccountRow> SessionAccount(const std::string& tokenHash, int64_t nowMs) override;
  void DeleteSession(const std::string& tokenHash) override;
  void DeleteExpiredSessions(int64_t nowMs) override;
  std::optional<SaveRow> LoadSave(int64_t accountId, const std::string& name) override;
  std::optional<SaveRow> PutSave(int64_t accountId, const std::string& name, const SaveRow& save) override;
  std::vector<AchievementRow> Achievements(int64_t accountId) override;
  bool AdvanceAchievement(int64_t accountId, const std::string& id, int steps, int totalSteps, int64_t nowMs) override;

 private:
  explicit PostgresCloudStore(pg_conn* conn) : conn_(conn) {}
  std::mutex mutex_;
  pg_conn* conn_;
};

}  // namespace qf::cloud
