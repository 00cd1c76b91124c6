#include "multiplayer/ping_check.h"

#include "platform/core/debug.h"
#include "platform/services/web_request.h"
#include "services/game_settings.h"

namespace game {
using namespace qf;

bool ConnectivityCheck::IsLoopbackHost(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

void ConnectivityCheck::Run(std::function<void(bool)> done) {
  if (Address.empty() && !addressRead_) Address = GameSettings::Load().connectivityUrl;
  addressRead_ = true;
  if (Address.empty()) return done(true);
  WebRequestOptions options;
  options.timeoutMs = 8000;
  options.connectTimeoutMs = 4000;
  options.maxBytes = 64u << 10;
  WebRequestPtr request = WebRequest::Get(Address, options);
  // The web request system holds the request until it completes; the callback must not.
  std::weak_ptr<WebRequest> weak = request;
  auto answer = [weak, done, lastFailed = lastFailed_] {
    WebRequestPtr r = weak.lock();
    // An HTTP error is still an answer from the internet.
    bool passed = r && (r->result == WebResult::Success || r->result == WebResult::ProtocolError);
    if (!passed && !*lastFailed) Debug::Log("connectivity check: no answer (" + (r ? r->error : std::string("gone")) + ")");
    if (passed && *lastFailed) Debug::Log("connectivity check: answered again");
    *lastFailed = !passed;
    done(passed);
  };
  if (request->isDone) answer();
  else request->OnCompleted(answer);
}

}  // namespace game
