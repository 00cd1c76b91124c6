// RateLimiter: at most `limit` attempts per key within a sliding window (sign-in attempts per
// account and per address). Thread-safe; keys idle for a whole window are forgotten.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace qf::cloud {

class RateLimiter {
 public:
  RateLimiter(int limit, int64_t windowMs) : limit_(limit), windowMs_(windowMs) {}

  // Counts an attempt and says whether it may go ahead; a refused one is not counted. When
  // refused, *retryAfterMs is how long until the oldest attempt leaves the window.
  bool Allow(const std::string& key, int64_t nowMs, int64_t* retryAfterMs = nullptr);

 private:
  int limit_;
  int64_t windowMs_;
  std::mutex mutex_;
  std::map<std::string, std::deque<int64_t>> attempts_;
  int64_t lastSweepMs_ = 0;
};

}  // namespace qf::cloud
