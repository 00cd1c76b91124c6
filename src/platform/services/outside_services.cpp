/*
 * Adds the three services to the engine, each only when none of its kind is there yet, so a second
 * call adds nothing.
 */
#include "platform/services/outside_services.h"

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/services/local_notifications.h"
#include "platform/services/system_opener.h"
#include "platform/services/web_request_system.h"

namespace qf {

void InstallOutsideServices(Engine& engine, bool launchedFromNotification) {
  if (!engine.GetSystem<WebRequestSystem>()) engine.AddSystem<WebRequestSystem>();
  if (!engine.GetSystem<SystemOpener>()) engine.AddSystem<SystemOpener>();
  // Looked up by interface, so another implementation installed beforehand is kept in place of the
  // desktop one.
  if (!engine.GetSystem<LocalNotificationService>())
    engine.AddSystem<DesktopLocalNotifications>(DataDir::File(DesktopLocalNotifications::kFileName),
                                                launchedFromNotification);
}

}  // namespace qf
