// Exit_Popup: the menu's quit confirmation. The back key with nothing else open (Back_Key) or the
// exit button opens it; the back key again or "no" closes it, "yes" quits.
#pragma once

#include "flow/main_menu_ui.h"

namespace game {

class SettingsCanvas;

class Exit_Popup : public qf::Component {
 public:
  qf::Ref<Main_Menu_UI> MMU;
  qf::Ref<qf::GameObject> Popup;
  qf::Ref<SettingsCanvas> Settings;

  void Show();
  void OnYes();
  void OnNo();
  bool isOpen() const { return Popup && Popup->activeSelf(); }
};

}  // namespace game
