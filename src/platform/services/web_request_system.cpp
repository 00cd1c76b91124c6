/*
 * Carries web requests from the main thread to a libcurl worker and brings the results back. Start
 * copies the address and options into a Job, so the worker never touches a WebRequest; WorkerLoop
 * turns queued jobs into easy handles, drives them and queues the finished ones; OnFrameBegin
 * matches these to their requests by id. mutex_ guards the three queues and stop_, and passing a
 * Job through a queue under that lock is what hands it from one thread to the other.
 */
#include "platform/services/web_request_system.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace qf {

struct WebRequestSystem::Job {
  uint64_t id = 0;
  std::string url;
  WebRequestOptions options;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::vector<uint8_t> body;
  bool overflow = false;
  bool aborted = false;
  CURLcode code = CURLE_OK;
  long httpCode = 0;
  char errbuf[CURL_ERROR_SIZE] = {};
};

namespace {

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* job = static_cast<WebRequestSystem::Job*>(user);
  size_t n = size * count;
  // The test comes before the copy, so body never grows past maxBytes. With a cap of 100 and 90
  // bytes held, a chunk of 10 is taken and one of 11 is refused.
  if (job->body.size() + n > job->options.maxBytes) {
    job->overflow = true;
    return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
  }
  job->body.insert(job->body.end(), data, data + n);
  return n;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

WebRequestSystem::WebRequestSystem() {
  GlobalInit();
  multi_ = curl_multi_init();
  // The worker reads multi_ as soon as it starts, so the handle has to exist first.
  worker_ = std::thread([this] { WorkerLoop(); });
}

WebRequestSystem::~WebRequestSystem() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  // Join before the cleanup, because the worker uses the multi handle until its loop ends; the
  // wakeup spares a wait of up to 200 ms in poll.
  worker_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  // Requests can outlive the system through other shared pointers, so their back pointer is
  // cleared.
  for (auto& [id, request] : live_) request->owner = nullptr;
}

void WebRequestSystem::Start(const WebRequestPtr& request, const WebRequestOptions& options) {
  auto job = std::make_shared<Job>();
  job->id = nextId_++;
  job->url = request->url();
  job->options = options;
  request->jobId = job->id;
  request->owner = this;
  live_[job->id] = request;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(job);
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void WebRequestSystem::Abort(uint64_t jobId) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    aborts_.push_back(jobId);
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void WebRequestSystem::OnFrameBegin() {
  std::deque<std::shared_ptr<Job>> done;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the swap is locked: Finish runs callbacks, and one that calls Start or Abort would
    // deadlock if this thread still held mutex_.
    done.swap(finished_);
  }
  for (auto& job : done) {
    auto it = live_.find(job->id);
    if (it == live_.end()) continue;
    WebRequestPtr request = it->second;
    live_.erase(it);
    request->responseCode = job->httpCode;
    // The order matters: an abort and an overflow also leave a failing code (CURLE_WRITE_ERROR
    // when WriteBody refuses), so testing code first would report both as plain connection errors.
    if (job->aborted) {
      request->result = WebResult::ConnectionError;
      request->error = "aborted";
    } else if (job->overflow || job->code == CURLE_FILESIZE_EXCEEDED) {
      request->result = WebResult::DataError;
      request->error = "answer larger than " + std::to_string(job->options.maxBytes) + " bytes";
    } else if (job->code != CURLE_OK) {
      request->result = WebResult::ConnectionError;
      request->error = job->errbuf[0] ? job->errbuf : curl_easy_strerror(job->code);
    } else if (job->httpCode >= 400) {
      request->result = WebResult::ProtocolError;
      request->error = "HTTP " + std::to_string(job->httpCode);
      request->data = std::move(job->body);
    } else {
      request->result = WebResult::Success;
      request->data = std::move(job->body);
    }
    request->owner = nullptr;
    request->Finish();
  }
}

void WebRequestSystem::WorkerLoop() {
  auto* multi = static_cast<CURLM*>(multi_);
  std::map<CURL*, std::shared_ptr<Job>> running;
  auto finish = [&](CURL* easy, CURLcode code) {
    auto it = running.find(easy);
    if (it == running.end()) return;
    auto job = it->second;
    running.erase(it);
    job->code = code;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &job->httpCode);
    // The handle leaves the multi before it is freed, and the header list goes last because the
    // transfer uses it.
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(job->headers);
    job->headers = nullptr;
    job->easy = nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(job);
  };

  for (;;) {
    std::deque<std::shared_ptr<Job>> fresh;
    std::deque<uint64_t> aborts;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
      fresh.swap(incoming_);
      aborts.swap(aborts_);
    }
    for (auto& job : fresh) {
      CURL* easy = curl_easy_init();
      job->easy = easy;
      curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str());
      curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job->options.timeoutMs);
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job->options.connectTimeoutMs);
      curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job->options.maxBytes));
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
      curl_easy_setopt(easy, CURLOPT_USERAGENT, "QuillfenRally");
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
      curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errbuf);
      const WebRequestOptions& o = job->options;
      if (o.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, o.method.c_str());
        // POST and PUT set a body even when it is empty, so they go out with a length of 0; a
        // DELETE with no body sends only its method.
        if (!o.body.empty() || o.method == "POST" || o.method == "PUT") {
          curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(o.body.size()));
          curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, o.body.c_str());
        }
        // A redirected call must not turn into a GET or repeat a write elsewhere.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
      }
      for (const std::string& h : o.headers) job->headers = curl_slist_append(job->headers, h.c_str());
      if (job->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);
      running[easy] = job;
      curl_multi_add_handle(multi, easy);
    }
    for (uint64_t id : aborts) {
      for (auto& [easy, job] : running)
        if (job->id == id) {
          job->aborted = true;
          // finish erases the map entry this loop stands on, hence the break right after it.
          finish(easy, CURLE_ABORTED_BY_CALLBACK);
          break;
        }
      // An abort for a job not yet started (or already finished) is dropped; a job not yet
      // started cannot be in `fresh` any more, since fresh jobs were added above.
    }
    int active = 0;
    curl_multi_perform(multi, &active);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
      if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
    // Sleeps until socket activity, a wakeup or 200 ms; a wakeup sent before the call still ends
    // it, so newly queued work is not left waiting.
    curl_multi_poll(multi, nullptr, 0, 200, nullptr);
  }
  // On stop, unfinished transfers are freed without going to finished_; this has to happen before
  // the destructor cleans up the multi handle.
  for (auto& [easy, job] : running) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(job->headers);
  }
}

}  // namespace qf
