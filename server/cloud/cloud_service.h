// CloudService: the HTTP interface of quillfen-cloud (cpp-httplib), over a CloudStore.
//
//   GET    /v1/health                          {"ok": true}
//   POST   /v1/accounts      {"name","password"}   201 {"name","token","expires_at_ms"}; 409 taken
//   POST   /v1/sessions      {"name","password"}   200 {"name","token","expires_at_ms"}; 403 wrong;
//                                                  429 too many attempts (Retry-After seconds)
//   DELETE /v1/sessions/current                    204 (the token is forgotten)
//   GET    /v1/me                                  {"name"}
//   GET    /v1/saves/NAME/meta                     {"exists","description","saved_at_ms"}
//   GET    /v1/saves/NAME                          the same with "data"
//   PUT    /v1/saves/NAME    {"data","description","saved_at_ms"}   the stored metadata afterwards:
//                                                  the most recently saved version is kept
//   GET    /v1/achievements                        {"achievements": [{"id","unlocked","steps","unlocked_at_ms"}]}
//   POST   /v1/achievements/ID/unlock
//   POST   /v1/achievements/ID/increment {"steps","total_steps"}
//
// Every call but health and sign-in needs "Authorization: Bearer TOKEN"; a missing, unknown or
// expired token is 401. A session belongs to one account and reaches only that account's data.
// Names are 1-32 of A-Z a-z 0-9 _ . - (not starting with '.'); passwords 8-128 bytes. Bodies are
// capped at 1 MiB. Sign-in attempts are limited per account name and per client address.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "cloud_store.h"
#include "password_hash.h"
#include "rate_limiter.h"

namespace httplib {
class Server;
}

namespace qf::cloud {

struct CloudServiceOptions {
  int64_t sessionTtlMs = 30LL * 24 * 3600 * 1000;  // 30 days
  HashCost hashCost = HashCost::Interactive;
  int signInsPerAccount = 10;  // attempts within the window
  int signInsPerAddress = 30;
  int64_t signInWindowMs = 60 * 1000;
  std::function<int64_t()> clock;  // ms since the epoch; empty: the system clock
};

class CloudService {
 public:
  CloudService(CloudStore& store, CloudServiceOptions options);
  ~CloudService();
  CloudService(const CloudService&) = delete;
  CloudService& operator=(const CloudService&) = delete;

  // Binds host:port (port 0: any free port) and serves on a thread of its own.
  bool Start(const std::string& host, int port, std::string* error);
  void Stop();
  int port() const { return port_; }

  static bool IsValidName(const std::string& name);

 private:
  void Routes();
  int64_t Now() const;

  CloudStore& store_;
  CloudServiceOptions options_;
  PasswordHasher hasher_;
  RateLimiter perAccount_, perAddress_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace qf::cloud
