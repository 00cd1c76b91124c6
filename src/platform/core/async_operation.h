// An operation that finishes over several frames (scene load, web request): progress 0..1,
// isDone, and a completed callback delivered on the main thread. Routines can co_await it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/routine.h"

namespace qf {

class AsyncOperation {
 public:
  float progress = 0.0f;
  bool isDone = false;
  // For scene loads: while false the load stops at 0.9 and waits.
  bool allowSceneActivation = true;

  void OnCompleted(std::function<void()> fn) { completed_.push_back(std::move(fn)); }
  void Finish() {
    progress = 1.0f;
    isDone = true;
    auto fns = std::move(completed_);
    for (auto& f : fns) f();
  }

 private:
  std::vector<std::function<void()>> completed_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

inline WaitUntil operator co_await(const AsyncOperationPtr& op) {
  return WaitUntil([op] { return !op || op->isDone; });
}

}  // namespace qf
