// ConnectivityCheck: the internet check made before talking to the room service. One web request
// to the connectivity address (settings.json "connectivity_url"); it passes when the request gets
// an answer, whatever the answer says (the content is not looked at). With no address set nothing
// leaves the machine and the check passes: the room service connection itself then shows whether
// the network is there.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace game {

class ConnectivityCheck {
 public:
  // Empty: settings.json's connectivity_url, read at the first run.
  std::string Address;

  // Runs the check; `done` runs on the main thread, at once when no request is needed.
  void Run(std::function<void(bool passed)> done);

  // True for a host on this machine (a room service there needs no internet).
  static bool IsLoopbackHost(const std::string& host);

 private:
  bool addressRead_ = false;
  std::shared_ptr<bool> lastFailed_ = std::make_shared<bool>(false);  // a failure is logged once per run of them
};

}  // namespace game
