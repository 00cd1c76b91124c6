// Ball_Fall_Control: on the player's ball. Ends crawling shots by putting a nearly still ball to
// sleep after `Checks` consecutive still checks `interval` seconds apart. A ball that drops below
// `MinHeight` is held where it fell while the play screen says "Out of bounds" (`SendBackDelay`
// seconds), then put back on the shot controller's Last_Position, motionless, dynamic again 0.1 s
// later. A level that ends during the hold keeps its ball where the end put it.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Rigidbody;
class TrailRenderer;
class AudioSource;
}  // namespace qf

namespace game {

class Input_Control;
class UI_Manager;

class Ball_Fall_Control : public qf::Component {
 public:
  qf::Ref<qf::TrailRenderer> TR;
  float MinHeight = 0.0f;
  bool isStarted = false;
  qf::Ref<Input_Control> IC;
  qf::Ref<UI_Manager> UM;
  qf::Ref<qf::Rigidbody> RB;
  float Vel_X = 0, Vel_Y = 0, Vel_Z = 0;
  float interval = 0.1f;
  float TempTimer = 0.0f;
  int Checks = 5;
  int TempChecks = 0;
  float SendBackDelay = 1.0f;

  void Start() override;
  void Update() override;

  void CheckForMinHeight();
  void StartNow() { isStarted = true; }

  // Timer targets.
  void FindTrail();
  void Enable_Physics();
  void Enable_Trail();
  void OnSendBack();

 private:
  void ReadFallHeight();
};

}  // namespace game
