/*
 * AssignBallNow publishes this object as the shared Ball, then hands its transform, body or object
 * to the scene components that act on the ball. References already held by the Ball_Container are
 * preferred, with a search of the scene as the fallback, and a partner that isn't found is
 * skipped. The fall detector is given its links here but is armed only by GetFallDetector, one
 * second later.
 */
#include "gameplay/assign_player_ball.h"

#include "camera/ball_follow.h"
#include "flow/ui_manager.h"
#include "gameplay/ball_container.h"
#include "gameplay/ball_fall_control.h"
#include "gameplay/input_control.h"
#include "gameplay/start_game.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "powerups/powerup_jump_inuse.h"
#include "powerups/powerup_stop_inuse.h"

namespace game {
using namespace qf;

void AssignPlayerBall::AssignBallNow() {
  Engine* engine = gameObject()->engine();
  Ball_Container::Ball = gameObject();
  if (!BCo) BCo = engine->FindObjectOfType<Ball_Container>();

  auto* rb = GetComponent<Rigidbody>();
  if (Ball_Follow* bf = BCo && BCo->BF ? BCo->BF.get() : engine->FindObjectOfType<Ball_Follow>()) bf->Target_Ball = transform();

  GameObject* camUi = GameObject::FindWithTag("Cam_UI");
  // The shot controller and UI_Manager are both looked up on the "Cam_UI" object, so without it
  // the fall detector gets a null UM, and a null IC too unless the container supplies one.
  Input_Control* ic = BCo && BCo->IC ? BCo->IC.get() : (camUi ? camUi->GetComponent<Input_Control>() : nullptr);
  if (ic) {
    ic->Ball = transform();
    ic->BallR = rb;
  }

  Start_Game* sg = BCo && BCo->SG ? BCo->SG.get() : engine->FindObjectOfType<Start_Game>();
  if (sg) sg->Ball = gameObject();
  Powerup_Stop_InUse* psi = BCo && BCo->PSI ? BCo->PSI.get() : engine->FindObjectOfType<Powerup_Stop_InUse>(true);
  if (psi) psi->Ball = rb;
  Powerup_Jump_InUse* pji = BCo && BCo->PJI ? BCo->PJI.get() : engine->FindObjectOfType<Powerup_Jump_InUse>(true);
  if (pji) pji->Ball = rb;

  if (!BFC) BFC = GetComponent<Ball_Fall_Control>();
  if (BFC) {
    BFC->UM = camUi ? camUi->GetComponent<UI_Manager>() : nullptr;
    BFC->IC = ic;
  }

  if (rb) {
    rb->SetKinematic(false);
    rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
    rb->maxAngularVelocity = 400.0f;
  }
  Invoke(&AssignPlayerBall::GetFallDetector, 1.0f);
}

void AssignPlayerBall::GetFallDetector() {
  if (!BFC) return;
  // With no marker in the scene MinHeight keeps its earlier value, and detection is still armed
  // with it.
  if (GameObject* marker = GameObject::FindWithTag("Fall_Detector")) BFC->MinHeight = marker->transform()->position().y;
  BFC->isStarted = true;
}

}  // namespace game
