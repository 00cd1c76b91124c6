// Exit_Popup: the menu's quit confirmation. Escape (the Android back key) or the exit button
// opens it; escape again or "no" closes it, "yes" quits. While the settings screen is open over
// the menu, escape belongs to it (it closes on release) and the popup stays shut.
#pragma once

#include "flow/main_menu_ui.h"

namespace game {

class SettingsCanvas;

class Exit_Popup : public qf::Component {
 public:
  qf::Ref<Main_Menu_UI> MMU;
  qf::Ref<qf::GameObject> Popup;
  qf::Ref<SettingsCanvas> Settings;

  void Update() override;
  void Show();
  void OnYes();
  void OnNo();
  bool isOpen() const { return Popup && Popup->activeSelf(); }
};

}  // namespace game
