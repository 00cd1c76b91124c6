// quillfen-cloud: the saved-games and achievements service. Serves until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cloud_service.h"
#include "service_command_line.h"

namespace {
// The handler only sets this flag, because very little may be done safely inside a signal handler;
// the main loop does the real shutdown.
volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = qf::cloud::ParseCloudCommandLine(args, &error);
  if (!cl) {
    std::fprintf(stderr, "quillfen-cloud: %s\n\n%s", error.c_str(), qf::cloud::kCloudUsage);
    return 2;
  }
  if (cl->help) {
    std::fputs(qf::cloud::kCloudUsage, stdout);
    return 0;
  }
  // Must come before the service is built: its PasswordHasher member already hashes a password in
  // its constructor.
  if (!qf::cloud::PasswordHasher::Init()) {
    std::fprintf(stderr, "quillfen-cloud: libsodium cannot start\n");
    return 1;
  }
  auto store = qf::cloud::OpenCloudStore(cl->db, &error);
  if (!store) {
    std::fprintf(stderr, "quillfen-cloud: %s\n", error.c_str());
    return 1;
  }
  // Holds a reference to the store, so it is declared after it and destroyed before it.
  qf::cloud::CloudService service(*store, cl->service);
  if (!service.Start(cl->bind, cl->port, &error)) {
    std::fprintf(stderr, "quillfen-cloud: %s\n", error.c_str());
    return 1;
  }
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  std::printf("quillfen-cloud: listening on %s:%d\n", cl->bind.c_str(), service.port());
  std::fflush(stdout);
  // A signal landing between the test and the sleep is still noticed within about 100 ms.
  while (!g_stop) {
    struct timespec ts {0, 100 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  service.Stop();
  return 0;
}
