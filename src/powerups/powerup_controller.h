// PowerUp_Controller: the two power-up slots of a level, the tray that shows the selected kinds,
// and the power-up popup's opening and closing. Slots fill in order (PowerUp1 first); at most two
// kinds are selected or running together. While the popup is open (PopupEnabled) running power-up
// timers and the time-trial clock stand still; closing it starts the selected kinds.
#pragma once

#include "platform/core/core.h"

namespace qf {
class RectTransform;
}

namespace game {

class Powerup_Laser_InUse;
class Powerup_Jump_InUse;
class Powerup_Stop_InUse;

class PowerUp_Controller : public qf::Component {
 public:
  enum class Powerups { None = 0, Laser = 1, Jump = 2, Stop = 3 };

  int CurrentActivePowerUps = 0;
  Powerups PowerUp1 = Powerups::None;
  Powerups PowerUp2 = Powerups::None;
  qf::Ref<qf::RectTransform> PowerupController;  // the tray
  qf::Ref<qf::RectTransform> PowerupLaser, PowerupJump, PowerupStop;  // its icons
  qf::Ref<qf::RectTransform> PowerupTry;  // the tray's background
  float SpeedScale = 6.0f;  // scale units per second
  bool PopupEnabled = false;
  qf::Ref<Powerup_Laser_InUse> PLI;
  qf::Ref<Powerup_Jump_InUse> PJI;
  qf::Ref<Powerup_Stop_InUse> PSI;
  qf::Ref<qf::RectTransform> PosLeft_2, PosLeft_1, PosCenter, PosRight_1, PosRight_2;
  qf::Ref<qf::GameObject> Tip1, Tip2, PowerupButton, AdButton, CloseButton;
  int MaxActivePowerups = 2;  // not consulted: the two slots are the limit
  // The not-enough-coins popup shown when a purchase from the popup is refused.
  qf::Ref<qf::GameObject> PopupCoins;

  void Start() override;
  void Update() override;

  void AddPowerUp(Powerups P);
  void RemovePowerUp(Powerups P);
  bool InSlot(Powerups P) const { return P != Powerups::None && (PowerUp1 == P || PowerUp2 == P); }
  void OnPopup_Enabled();
  void OnPopup_Disabled();

 private:
  void PlaceTray();
};

}  // namespace game
