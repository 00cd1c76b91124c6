/*
 * Update does two jobs on the ball's body: it counts still samples until the ball can be put to
 * sleep, and it watches for a drop to MinHeight. A fall starts a chain of timers: freeze and
 * message, OnSendBack, Enable_Physics, then Enable_Trail. isStarted is the arming flag, cleared
 * when a fall is caught and set again once the ball is back in place.
 */
#include "gameplay/ball_fall_control.h"

#include "flow/play_feedback.h"
#include "gameplay/ball_body.h"
#include "gameplay/input_control.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/trail_renderer.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

void Ball_Fall_Control::Start() {
  RB = GetComponent<Rigidbody>();
  Invoke(&Ball_Fall_Control::FindTrail, 0.5f);
}

void Ball_Fall_Control::FindTrail() { TR = gameObject()->engine()->FindObjectOfType<TrailRenderer>(); }

void Ball_Fall_Control::ReadFallHeight() {
  if (GameObject* marker = GameObject::FindWithTag("Fall_Detector")) MinHeight = marker->transform()->position().y;
}

void Ball_Fall_Control::CheckForMinHeight() {
  isStarted = true;
  // Zero stands for "not read yet", so a height assigned earlier is kept.
  if (MinHeight == 0.0f) ReadFallHeight();
}

void Ball_Fall_Control::Update() {
  Rigidbody* rb = RB.get();
  if (!rb) return;

  // The scaling by 100 sets the units of the still limits below: 10 means 0.1 units per second
  // sideways, and 2 means 0.02 vertically.
  Vector3 v = rb->velocity() * 100.0f;
  Vel_X = v.x;
  Vel_Y = v.y;
  Vel_Z = v.z;
  TempTimer += Time::deltaTime();
  if (rb->IsSleeping()) {
    TempChecks = 0;
    TempTimer = 0.0f;
  } else if (TempTimer >= interval) {
    TempTimer = 0.0f;
    bool still = Vel_X > -10 && Vel_X < 10 && Vel_Y > -2 && Vel_Y < 2 && Vel_Z > -10 && Vel_Z < 10;
    if (still) {
      // With 5 checks 0.1 s apart, the ball must stay slow for about half a second; one fast
      // sample starts the count again, so a ball pausing at the top of a slope isn't stopped at
      // once.
      if (++TempChecks >= Checks) {
        Debug::Log("Here");
        TempChecks = 0;
        rb->Sleep();
      }
    } else {
      TempChecks = 0;
    }
  }

  bool ended = IC && IC->IsCompleted;
  // A kinematic ball is being held by something, possibly by this class during a put-back, so its
  // height isn't judged.
  if (!isStarted || ended || rb->isKinematic()) return;
  if (transform()->position().y <= MinHeight) {
    // Disarmed first so that one fall starts one chain of timers.
    isStarted = false;
    // Held still (kinematic, so the shot controller does not take it for a rest) while the
    // player reads why, then put back.
    FreezeBody(rb);
    rb->SetVelocity(Vector3(0.0f));
    rb->SetAngularVelocity(Vector3(0.0f));
    if (Play_Feedback* fb = Play_Feedback::Find()) fb->ShowOutOfBounds();
    Invoke(&Ball_Fall_Control::OnSendBack, SendBackDelay);
    if (auto* fall = GetComponent<AudioSource>()) {
      fall->SetVolume(PlayerPrefs::GetFloat(kAudioVolume, 0.0f));
      fall->Play();
    }
    if (TR) TR->SetEnabled(false);
  }
}

void Ball_Fall_Control::OnSendBack() {
  Rigidbody* rb = RB.get();
  if (!rb || (IC && IC->IsCompleted)) return;  // the level ended during the hold (the clock ran out)
  FreezeBody(rb);
  if (GameObject* camUi = GameObject::FindWithTag("Cam_UI"))
    if (auto* ic = camUi->GetComponent<Input_Control>()) transform()->SetPosition(ic->Last_Position);
  rb->SetVelocity(Vector3(0.0f));
  rb->SetAngularVelocity(Vector3(0.0f));
  // Arming before the body is released is harmless, because Update ignores the height while the
  // ball is kinematic.
  isStarted = true;
  Invoke(&Ball_Fall_Control::Enable_Physics, 0.1f);
}

void Ball_Fall_Control::Enable_Physics() {
  ReleaseBody(RB.get());
  Invoke(&Ball_Fall_Control::Enable_Trail, 0.3f);
}

void Ball_Fall_Control::Enable_Trail() {
  if (TR) {
    // Old points are dropped before the trail shows again; otherwise it could draw a streak from
    // the place of the fall to the put-back position.
    TR->Clear();
    TR->SetEnabled(true);
  }
}

}  // namespace game
