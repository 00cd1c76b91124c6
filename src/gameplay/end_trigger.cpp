/*
 * Start prepares what the finish needs: the camera helper, the applause source, the magnet, and
 * UI_Manager's link back to this object. OnTriggerEnter then runs the win in order, shutting down
 * whatever could still move or judge the ball before the result panel opens. The ball is stopped
 * and placed last, and the object deactivates itself so the same cup can't report a second win.
 */
#include "gameplay/end_trigger.h"

#include "camera/blocking_prevention.h"
#include "flow/ui_manager.h"
#include "gameplay/input_control.h"
#include "gameplay/start_game.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

void End_Trigger::Start() {
  BPr = gameObject()->engine()->FindObjectOfType<Blocking_Prevention>();
  if (Audio_Applause)
    if (GameObject* applause = Instantiate(Audio_Applause, Vec3::Zero(), Quat::Identity()))
      Sound_App = applause->GetComponent<AudioSource>();
  GameObject* camUi = GameObject::FindWithTag("Cam_UI");
  if (camUi)
    if (auto* um = camUi->GetComponent<UI_Manager>()) um->EndTrigger = gameObject();
  GameObject* cam = GameObject::FindWithTag("MainCamera");
  Start_Game* sg = cam ? cam->GetComponent<Start_Game>() : nullptr;
  // The magnet is placed with this trigger's own position and rotation; without Start_Game or its
  // template the cup simply works without one.
  if (sg && sg->MagnetPrefab) {
    GameObject* magnet = Instantiate(sg->MagnetPrefab, transform()->position(), transform()->rotation());
    if (magnet) {
      magnet->SetName(sg->MagnetPrefab.name);
      MagnetObj = magnet;
    }
  }
}

void End_Trigger::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* go = other->gameObject();
  Debug::Log("Tag: " + go->tag());
  if (!go->CompareTag("Ball_1")) return;

  // Switched off first so that the capture volume no longer acts on a ball that is already in.
  if (MagnetObj) MagnetObj->SetActive(false);
  if (BPr) BPr->IsActive = false;
  if (GameObject* camUi = GameObject::FindWithTag("Cam_UI")) {
    auto* ic = camUi->GetComponent<Input_Control>();
    // Ball_Fall_Control reads this flag: it stops checking for falls and drops a pending put-back,
    // which would otherwise lift the ball out of the cup.
    if (ic) ic->IsCompleted = true;
    if (auto* um = camUi->GetComponent<UI_Manager>()) um->Open_Panel_Level_Completed(0, true);
    if (ic) ic->SetEnabled(false);
  }
  if (auto* drop = GetComponent<AudioSource>()) {
    // The stored volume is read at play time, so the latest setting applies; with none stored the
    // sound is silent.
    drop->SetVolume(PlayerPrefs::GetFloat(kAudioVolume, 0.0f));
    drop->Play();
  }
  Invoke(&End_Trigger::Play_Applause, 0.2f);
  if (auto* rb = go->GetComponent<Rigidbody>()) {
    R = rb;
    // Both velocities are cleared before sleeping so that no leftover motion remains if the body
    // wakes.
    rb->SetVelocity(Vector3(0.0f));
    rb->SetAngularVelocity(Vector3(0.0f));
    rb->Sleep();
    go->transform()->SetPosition(transform()->position());
  }
  gameObject()->SetActive(false);
}

void End_Trigger::Play_Applause() {
  // Null when no applause template was set or its object has no AudioSource.
  if (!Sound_App) return;
  Sound_App->SetVolume(PlayerPrefs::GetFloat(kAudioVolume, 0.0f));
  Sound_App->Play();
}

}  // namespace game
