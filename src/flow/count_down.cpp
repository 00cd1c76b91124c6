/*
 * Runs the match countdown as one coroutine that switches the HUD, triggers the four items and
 * holds the ball.
 */
#include "flow/count_down.h"

#include "gameplay/ball_body.h"
#include "gameplay/ball_container.h"
#include "platform/input/input.h"

namespace game {
using namespace qf;

void CountDown::StartCountDown() {
  if (CanvasCounter) CanvasCounter->SetActive(true);
  if (InGameUI) InGameUI->SetActive(false);
  // Ends a count still in progress, so two never run side by side.
  StopCoroutine(running_);
  running_ = StartCoroutine(Count());
}

void CountDown::HoldBall(bool hold) {
  GameObject* ball = Ball_Container::Ball.get();
  Rigidbody* rb = ball ? ball->GetComponent<Rigidbody>() : nullptr;
  // With no ball, or one without a body, the count simply runs on.
  if (!rb) return;
  if (hold) FreezeBody(rb);
  else ReleaseBody(rb);
}

Routine CountDown::Count() {
  // The ball cannot be struck before "go".
  if (HoldBallDuringCount) HoldBall(true);
  // The items appear at 0.8, 1.8, 2.8 and 3.8 s, and the ball is released with the last.
  co_await WaitForSeconds(0.8f);
  if (T3) T3->StartNow();
  co_await WaitForSeconds(1.0f);
  if (T2) T2->StartNow();
  co_await WaitForSeconds(1.0f);
  if (T1) T1->StartNow();
  co_await WaitForSeconds(1.0f);
  if (T4) T4->StartNow();
  if (HoldBallDuringCount) HoldBall(false);
  co_await WaitForSeconds(0.8f);
  if (InGameUI) InGameUI->SetActive(true);
  if (CanvasCounter) CanvasCounter->SetActive(false);
}

void CountDown::Update() {
  if (Input::GetKeyUp(KeyCode::Space)) StartCountDown();
}

}  // namespace game
