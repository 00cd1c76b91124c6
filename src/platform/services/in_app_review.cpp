/*
 * Plays both steps of the review flow at once on the desktop and returns operations on which
 * Finish has already been called. The store page travels from request to launch inside the
 * ReviewInfo, and the counters record how often each step was called.
 */
#include "platform/services/in_app_review.h"

#include "platform/core/core.h"
#include "platform/services/system_opener.h"

namespace qf {

const char* ReviewErrorName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
  }
  return "Unknown";
}

ReviewOperationPtr DesktopReviewManager::RequestReviewFlow() {
  ++requests_;
  auto op = std::make_shared<ReviewOperation>();
  op->info = std::make_shared<ReviewInfo>();
  op->info->storePage = storePage_;
  Debug::Log("in-app review: review information requested");
  op->Finish();
  return op;
}

ReviewOperationPtr DesktopReviewManager::LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) {
  // Counted before info is checked, so a launch that fails is included.
  ++launches_;
  auto op = std::make_shared<ReviewOperation>();
  // Without the information from a request the launch reports an error, yet still finishes, so a
  // routine awaiting it goes on.
  if (!info) {
    op->error = ReviewErrorCode::ErrorLaunchingFlow;
  } else if (info->storePage.empty()) {
    Debug::Log("in-app review: launched (no store page set, nothing opened)");
  } else {
    Debug::Log("in-app review: launched, opening " + info->storePage);
    SystemOpener::Open(info->storePage);
  }
  op->Finish();
  return op;
}

std::unique_ptr<ReviewManager> CreateReviewManager(const std::string& storePage) {
  return std::make_unique<DesktopReviewManager>(storePage);
}

}  // namespace qf
