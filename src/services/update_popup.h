// UpdatePopup: the main menu's "a new version is out" notice, shown at most once per run of the
// app and only when the UpdateChecker says an update is available. Otherwise (and after the
// player answers "update now") the menu goes on to the daily reward check through DRM, which
// the scene binds to the daily reward component's CheckFurther.
#pragma once

#include <functional>
#include <string>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class UpdatePopup : public qf::Component {
 public:
  qf::Ref<qf::GameObject> PopupUpdate;
  qf::Ref<qf::Text> T;
  std::function<void()> DRM;
  // The app's own store page; empty: taken from the game settings when the component starts.
  std::string DownloadLink;

  // False when the app starts; true once the notice was shown in this run.
  static inline bool ShownUpdatePopup = false;

  void Start() override;
  void OnClickUpdateNow();
  void OnClick_Later();
  void OnClickUpdateButton();

 private:
  void HandOver();
  void OpenStorePage();
};

}  // namespace game
