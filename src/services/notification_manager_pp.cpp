/*
 * Moves a notification from its bottom position to its upper one, then fades it out.
 * ShowNotification starts the climb and a timer, BeginFade switches the state when the timer
 * fires, and Update animates whichever state is current.
 */
#include "services/notification_manager_pp.h"

#include "platform/core/math.h"

namespace game {
using namespace qf;

void NotificationManager_PP::ResetToBottom() {
  if (NotificationObj) NotificationObj->anchoredPosition = Pos_Bottom;
  if (CG) CG->alpha = 1.0f;
}

void NotificationManager_PP::BeginFade() { NS = NotificationState::Fade; }

void NotificationManager_PP::Start() { ResetToBottom(); }

void NotificationManager_PP::ShowNotification(const std::string& T) {
  if (Tex) Tex->text = T;
  ResetToBottom();
  NS = NotificationState::GoUp;
  // Drops the previous message's timer, which would otherwise fade the new message too early.
  CancelInvoke(&NotificationManager_PP::BeginFade);
  Invoke(&NotificationManager_PP::BeginFade, Delay_Fade);
}

void NotificationManager_PP::OnPowerupPopup_Closed() {
  ResetToBottom();
  NS = NotificationState::None;
  CancelInvoke(&NotificationManager_PP::BeginFade);
}

void NotificationManager_PP::Update() {
  float dt = Time::deltaTime();
  if (NS == NotificationState::GoUp && NotificationObj) {
    Vector2 p = NotificationObj->anchoredPosition;
    Vector2 d = Pos_up - p;
    float len = glm::length(d);
    float step = Speed_Up * dt;
    // Snaps to the target when one step would reach it, which prevents overshoot and division by a
    // zero length. With 50 units left and a step of 2, it moves 2 units along the line.
    NotificationObj->anchoredPosition = (len <= step || len == 0.0f) ? Pos_up : p + d / len * step;
  } else if (NS == NotificationState::Fade && CG) {
    CG->alpha = Mathf::MoveTowards(CG->alpha, 0.0f, Speed_Fade * dt);
  }
}

}  // namespace game
