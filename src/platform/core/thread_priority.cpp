#include "platform/core/thread_priority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace qf {

void LowerThisThreadsPriority() {
#if defined(__linux__)
  // On Linux a nice value belongs to a thread, so this leaves the rest of the process alone.
  constexpr int kBackgroundNice = 10;
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, tid);
  if (errno != 0 || now >= kBackgroundNice) return;
  setpriority(PRIO_PROCESS, tid, kBackgroundNice);
#endif
}

}  // namespace qf
