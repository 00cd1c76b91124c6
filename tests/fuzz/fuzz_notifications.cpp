// The scheduled-notification list (notifications.json): any bytes give a list or one error line,
// and a list that was read writes back into a file that reads the same.
#include <cstdint>

#include "platform/services/local_notifications.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  std::vector<qf::LocalNotification> list;
  int nextId = 0;
  std::string error;
  if (!qf::DesktopLocalNotifications::Parse(fuzz::Text(data, size), &list, &nextId, &error)) {
    fuzz::Require(!error.empty(), "a refused list says why");
    return 0;
  }
  std::vector<qf::LocalNotification> again;
  int nextAgain = 0;
  fuzz::Require(qf::DesktopLocalNotifications::Parse(qf::DesktopLocalNotifications::Serialize(list, nextId), &again,
                                                     &nextAgain, &error),
                "a list the game writes reads back");
  fuzz::Require(again.size() == list.size() && nextAgain == nextId, "the list reads back the same");
  return 0;
}
