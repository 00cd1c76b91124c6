// The three power-up buttons of the power-up popup, one component per kind. Each shows its stock
// (re-read from the store every frame), recomputes its state every frame (Active if running,
// ReadyToUse if selected, Ideal if any are owned, else Empty) and shows its tick while selected
// or running. A press selects or deselects the kind through the controller's slots, or explains
// in the toast why it cannot: the jump and the stop never run together, and at most two kinds do.
// BuyNew... buys one more with coins from inside the level.
#pragma once

#include "platform/core/core.h"
#include "platform/core/math.h"

namespace qf {
class Text;
}

namespace game {

class PowerUp_Controller;
class NotificationManager_PP;
class Extra_Tracking;
class Button_Blink;

class Powerup_Laser_Selection : public qf::Component {
 public:
  enum class Powerup_State { Empty = 0, Ideal = 1, ReadyToUse = 2, Active = 3 };

  qf::Ref<qf::Text> T_Counter;
  int Price = 100;
  int TotalLasers = 0;
  bool isActive = false;
  int MaxTime = 30;
  qf::Ref<PowerUp_Controller> PC;
  bool isSelected = false;
  qf::Ref<qf::GameObject> ImRight;
  qf::Ref<NotificationManager_PP> NM;
  Powerup_State LaserState = Powerup_State::Empty;
  qf::Ref<Extra_Tracking> ET;
  // First-time tip of the popup.
  qf::Ref<qf::GameObject> Tip2, Tip3, CloseButton;
  qf::Ref<Button_Blink> BB;
  qf::Vector3 DefaultScale{1.0f};

  void Start() override;
  void Update() override;
  void OnClickMe();
  void BuyNewLaser();
};

class Powerup_Jump_Selection : public qf::Component {
 public:
  enum class Powerup_State { Empty = 0, Ideal = 1, ReadyToUse = 2, Active = 3 };

  qf::Ref<qf::Text> T_Counter;
  int Price = 100;
  int TotalJumps = 0;
  bool isActive = false;
  int MaxTime = 30;
  qf::Ref<PowerUp_Controller> PC;
  bool isSelected = false;
  qf::Ref<qf::GameObject> ImRight;
  qf::Ref<NotificationManager_PP> NM;
  Powerup_State JumpState = Powerup_State::Empty;
  qf::Ref<Extra_Tracking> ET;

  void Update() override;
  void OnClickMe();
  void BuyNewJump();
};

class Powerup_Stop_Selection : public qf::Component {
 public:
  enum class Powerup_State { Empty = 0, Ideal = 1, ReadyToUse = 2, Active = 3 };

  qf::Ref<qf::Text> T_Counter;
  int Price = 100;
  int TotalStops = 0;
  bool isActive = false;
  int MaxTime = 30;
  qf::Ref<PowerUp_Controller> PC;
  bool isSelected = false;
  qf::Ref<qf::GameObject> ImRight;
  qf::Ref<NotificationManager_PP> NM;
  Powerup_State StopState = Powerup_State::Empty;
  qf::Ref<Extra_Tracking> ET;

  void Update() override;
  void OnClickMe();
  void BuyNewStop();
};

// The toast messages of the power-up buttons: the English wording and its entry in the language
// tables (the toast shows the player's language, English when the table has none).
namespace powerup_messages {
struct Message {
  int textId;
  const char* english;
};
inline constexpr Message kLaserEmpty{254, "Laser power up is empty!"};
inline constexpr Message kJumpEmpty{255, "Jump power up is empty!"};
inline constexpr Message kStopEmpty{256, "Stop power up is empty!"};
inline constexpr Message kMaxActivated{257, "Maximum 2 power ups can be activated at a time!"};
inline constexpr Message kMaxSelected{258, "Maximum 2 power ups can be selected at a time!"};
inline constexpr Message kJumpWithStop{259, "Jump power up cannot be used with Stop power up selected!"};
inline constexpr Message kStopWithJump{260, "Stop power up cannot be used with Jump power up selected!"};
}  // namespace powerup_messages

}  // namespace game
