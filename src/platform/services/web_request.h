// Web requests for text and pictures, and the calls of our own HTTP services (WebRequest::Send with
// a method, a body and headers). WebRequest::Get hands the address to the WebRequestSystem's
// worker thread (libcurl); the result (outcome, error text, HTTP code, body bytes) is filled in and
// the completion callbacks run on the main thread, in the system's OnFrameBegin, never on the
// worker. A request is an AsyncOperation, so a routine can `co_await` it.
//
// Only http:// and https:// addresses are fetched (redirects too); anything else fails at once.
// Every request has a total timeout, a connect timeout and a size cap on the body; going over
// the cap fails the request and drops the body. Without a WebRequestSystem on the current
// engine a request fails at once with an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/async_operation.h"

namespace qf {

enum class WebResult {
  InProgress,
  Success,          // a 1xx-3xx answer with its whole body
  ConnectionError,  // no answer: bad address, refused, timed out, aborted
  ProtocolError,    // the server answered with an HTTP error (4xx, 5xx); body kept
  DataError,        // the answer broke a rule of ours (size cap)
};

struct WebRequestOptions {
  std::string method = "GET";        // GET, POST, PUT, DELETE
  std::string body;                  // sent for any method but GET when not empty
  std::vector<std::string> headers;  // "Name: value" lines
  long timeoutMs = 15000;
  long connectTimeoutMs = 5000;
  size_t maxBytes = 4u << 20;
};

class WebRequest : public AsyncOperation {
 public:
  static std::shared_ptr<WebRequest> Get(const std::string& url, const WebRequestOptions& options = {});
  // A request with the method, body and headers of options (Get is Send with method GET).
  static std::shared_ptr<WebRequest> Send(const std::string& url, const WebRequestOptions& options) {
    return Get(url, options);
  }

  // True for an address the service will fetch (http or https, with a host).
  static bool IsFetchableUrl(const std::string& url);

  // Stops the transfer; the request then completes with ConnectionError "aborted".
  void Abort();

  const std::string& url() const { return url_; }
  WebResult result = WebResult::InProgress;
  std::string error;       // empty on success
  long responseCode = 0;   // 0 when there was no HTTP answer
  std::vector<uint8_t> data;
  std::string text() const { return std::string(data.begin(), data.end()); }
  bool succeeded() const { return result == WebResult::Success; }

  // Internal: set by the system that runs the request.
  explicit WebRequest(std::string url) : url_(std::move(url)) {}
  uint64_t jobId = 0;
  class WebRequestSystem* owner = nullptr;

 private:
  std::string url_;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

inline WaitUntil operator co_await(const WebRequestPtr& op) {
  return WaitUntil([op] { return !op || op->isDone; });
}

}  // namespace qf
