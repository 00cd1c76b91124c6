// A private redis-server for one test: Unix socket in a fresh temporary folder, no TCP port, no
// persistence; stopped and removed with the object.
#pragma once

#include <hiredis/hiredis.h>

#include <memory>

#include "tests/server/rooms/child_process.h"
#include "tests/support/temp_dir.h"

namespace qf::testing {

class RedisServer {
 public:
  RedisServer() : dir_("qf-redis") {
    socket_ = dir_.File("redis.sock");
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"redis-server", "--port", "0", "--unixsocket", socket_, "--save", "", "--appendonly",
                                 "no", "--dir", dir_.Path()},
        dir_.File("redis.log"));
    for (int i = 0; i < 200 && !ready_; ++i) {  // answers PING after about 25 ms
      if (redisContext* c = redisConnectUnix(socket_.c_str())) {
        if (!c->err) {
          auto* r = static_cast<redisReply*>(redisCommand(c, "PING"));
          ready_ = r && r->type == REDIS_REPLY_STATUS;
          if (r) freeReplyObject(r);
        }
        redisFree(c);
      }
      if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  bool ready() const { return ready_; }
  const std::string& socket() const { return socket_; }
  std::string url() const { return "unix:" + socket_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string socket_;
  std::unique_ptr<ChildProcess> process_;
  bool ready_ = false;
};

}  // namespace qf::testing
