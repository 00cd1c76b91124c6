/*
 * Decides whether an address may be fetched and turns a Get call into a request object. Get hands
 * an accepted request to the engine's WebRequestSystem; otherwise it returns one already finished
 * with an error, so the caller has an object to look at either way.
 */
#include "platform/services/web_request.h"

#include <cctype>

#include "platform/core/engine.h"
#include "platform/services/web_request_system.h"

namespace qf {

bool WebRequest::IsFetchableUrl(const std::string& url) {
  std::string lower;
  for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t hostAt = 0;
  if (lower.rfind("http://", 0) == 0)
    hostAt = 7;
  else if (lower.rfind("https://", 0) == 0)
    hostAt = 8;
  else
    return false;
  if (url.size() <= hostAt) return false;
  char first = url[hostAt];
  if (first == '/' || first == '?' || first == '#') return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;  // no spaces or controls
  return true;
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, const WebRequestOptions& options) {
  auto request = std::make_shared<WebRequest>(url);
  auto fail = [&](const std::string& why) {
    request->result = WebResult::ConnectionError;
    request->error = why;
    request->Finish();
    return request;
  };
  if (!IsFetchableUrl(url)) return fail("not an http or https address: " + url);
  Engine* engine = Engine::CurrentOrNull();
  WebRequestSystem* system = engine ? engine->GetSystem<WebRequestSystem>() : nullptr;
  if (!system) return fail("web requests are not available");
  system->Start(request, options);
  return request;
}

void WebRequest::Abort() {
  // A finished request, or one no system owns, has nothing to stop.
  if (!isDone && owner) owner->Abort(jobId);
}

}  // namespace qf
