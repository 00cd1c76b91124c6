// In-app review: the platform's own "rate this game" sheet. A review manager first requests the
// review information (the store decides whether a sheet may be shown), then launches the flow
// with it. Both steps are operations that finish on the main thread; a routine can co_await them.
// The desktop manager writes each step to the log and, when a store page is set, opens it in the
// browser at launch; it never shows a sheet of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/core/async_operation.h"

namespace qf {

enum class ReviewErrorCode { NoError, PlayStoreNotFound, ErrorRequestingFlow, ErrorLaunchingFlow };
const char* ReviewErrorName(ReviewErrorCode code);

// What the store hands back for one launch.
struct ReviewInfo {
  std::string storePage;
};

class ReviewOperation : public AsyncOperation {
 public:
  ReviewErrorCode error = ReviewErrorCode::NoError;
  std::shared_ptr<ReviewInfo> info;  // set by a successful request
};
using ReviewOperationPtr = std::shared_ptr<ReviewOperation>;

inline WaitUntil operator co_await(const ReviewOperationPtr& op) {
  return WaitUntil([op] { return !op || op->isDone; });
}

class ReviewManager {
 public:
  virtual ~ReviewManager() = default;
  virtual ReviewOperationPtr RequestReviewFlow() = 0;
  virtual ReviewOperationPtr LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) = 0;
};

class DesktopReviewManager final : public ReviewManager {
 public:
  explicit DesktopReviewManager(std::string storePage = "") : storePage_(std::move(storePage)) {}
  ReviewOperationPtr RequestReviewFlow() override;
  ReviewOperationPtr LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) override;
  int requests() const { return requests_; }
  int launches() const { return launches_; }

 private:
  std::string storePage_;
  int requests_ = 0;
  int launches_ = 0;
};

// The review manager of this platform.
std::unique_ptr<ReviewManager> CreateReviewManager(const std::string& storePage);

}  // namespace qf
