/*
 * Keeps a queue of accepted attempt times for each key and refuses a new attempt while the queue
 * is full.
 */
#include "rate_limiter.h"

namespace qf::cloud {

bool RateLimiter::Allow(const std::string& key, int64_t nowMs, int64_t* retryAfterMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (nowMs - lastSweepMs_ > windowMs_) {
    for (auto it = attempts_.begin(); it != attempts_.end();)
      it = !it->second.empty() && it->second.back() > nowMs - windowMs_ ? std::next(it) : attempts_.erase(it);
    lastSweepMs_ = nowMs;
  }
  auto& q = attempts_[key];
  while (!q.empty() && q.front() <= nowMs - windowMs_) q.pop_front();
  if (static_cast<int>(q.size()) >= limit_) {
    // With a 60000 ms window, an oldest attempt at 1000 and now at 31000, the wait is 30000.
    if (retryAfterMs) *retryAfterMs = q.front() + windowMs_ - nowMs;
    return false;
  }
  q.push_back(nowMs);
  return true;
}

}  // namespace qf::cloud
