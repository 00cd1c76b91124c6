// GoToMainMenu: in the start-up scene, fades its full-screen image for Duration seconds, then
// clears it and asks the scene loader for the main menu.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class GoToMainMenu : public qf::Component {
 public:
  qf::Ref<qf::Image> Im;
  float Speed = 3.0f;
  float Duration = 1.0f;
  qf::Color Col_Trans{0, 0, 0, 0};
  qf::Color Col_Opeq = qf::Color::Black();
  bool Allow = true;

  void Start() override;
  void Update() override;
  void Set_Screen_Opeq() { TargetCol = Col_Opeq; }
  void Set_Screen_Trans() { TargetCol = Col_Trans; }

 private:
  qf::Routine GoNow();
  qf::Color TargetCol{0, 0, 0, 0};
};

}  // namespace game
