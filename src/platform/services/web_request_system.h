// WebRequestSystem: the engine system that runs web requests. It owns one worker thread driving
// a libcurl multi handle; finished transfers wait in a queue until OnFrameBegin, which copies the
// results into their WebRequest objects and completes them on the main thread. Destroying the
// system stops the worker; requests still running then never complete.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/engine_system.h"
#include "platform/services/web_request.h"

namespace qf {

class WebRequestSystem final : public EngineSystem {
 public:
  WebRequestSystem();
  ~WebRequestSystem() override;
  WebRequestSystem(const WebRequestSystem&) = delete;
  WebRequestSystem& operator=(const WebRequestSystem&) = delete;

  void OnFrameBegin() override;

  // Queues a request (called by WebRequest::Get).
  void Start(const WebRequestPtr& request, const WebRequestOptions& options);
  void Abort(uint64_t jobId);
  // Requests handed out and not yet completed.
  size_t pending() const { return live_.size(); }

  struct Job;

 private:
  void WorkerLoop();

  std::map<uint64_t, WebRequestPtr> live_;  // main thread only
  uint64_t nextId_ = 1;

  std::mutex mutex_;
  std::deque<std::shared_ptr<Job>> incoming_;
  std::deque<std::shared_ptr<Job>> finished_;
  std::deque<uint64_t> aborts_;
  bool stop_ = false;
  void* multi_ = nullptr;  // CURLM*, used by the worker (and curl_multi_wakeup from any thread)
  std::thread worker_;
};

}  // namespace qf
