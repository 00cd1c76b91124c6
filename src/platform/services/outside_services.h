// The desktop outside services in one call for the app runner: web requests, the opener for
// addresses and files, and the local notifications kept in the data folder (call after the data
// folder is set). launchedFromNotification is the runner's --from-notification flag.
#pragma once

namespace qf {

class Engine;

void InstallOutsideServices(Engine& engine, bool launchedFromNotification);

}  // namespace qf
