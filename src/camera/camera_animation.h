// Camera_Animation: on "Cam_UI". Opens a level: fades to black, hangs the main camera on the aim
// pivot at the "Cam_Target" pose, fades back in, shows the play screen and the aim arrow, hands
// the controls over (instructions, or the swipe default for a first-time player) and switches
// the occluder fading on 1 s later.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Image;
}

namespace game {

class Blocking_Prevention;
class UI_Manager;

class Camera_Animation : public qf::Component {
 public:
  qf::Ref<qf::Transform> Target;
  qf::Ref<qf::Transform> Cam_Parent_Play;
  qf::Ref<qf::GameObject> Arrow;
  float FOV_Max = 60.0f;
  qf::Ref<Blocking_Prevention> BPr;
  qf::Ref<qf::Image> iBlack;
  float FadeStartSpeed = 6.0f, FadeEndSpeed = 3.0f;
  qf::Color ColOpeq{0.0f, 0.0f, 0.0f, 1.0f};
  qf::Color ColTrans{0.0f, 0.0f, 0.0f, 0.0f};
  qf::Color ColTarget;
  float FadeSpeed = 0.0f;
  bool isFadeStarted = false;
  qf::Ref<UI_Manager> UM;

  void Awake() override;
  void Update() override;

  void Start_Animation();
  void Enable_Fade_In();

  // Timer targets.
  void Enable_Fade_Out();
  void DisableFadeSection();
  void SetOpeningFOV();
  void EnableBlocking();

 private:
  void Disable_Animations();
};

}  // namespace game
