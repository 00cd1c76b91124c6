/*
 * Polls Ad_Rewarded::VideoReady every frame and copies the answer to the button's canvas group,
 * shine and note, after Start has found or added the parts and greyed the button.
 */
#include "rewards/check_rewarded_video.h"

#include "rewards/ad_rewarded.h"

namespace game {
using namespace qf;

void Check_RewardedVideo::Start() {
  if (!CG) CG = GetComponent<CanvasGroup>();
  if (!CG) CG = gameObject()->AddComponent<CanvasGroup>();
  if (!SS) SS = GetComponent<ShineScript>();
  CG->interactable = false;
  CG->alpha = 0.3f;
  if (SS) SS->SetEnabled(false);
}

void Check_RewardedVideo::Update() {
  if (!CG) return;
  const bool ready = Ad_Rewarded::VideoReady();
  CG->interactable = ready;
  CG->alpha = ready ? 1.0f : 0.3f;
  if (SS && SS->enabled() != ready) SS->SetEnabled(ready);
  // Equal values mean the note is wrong, since it shows exactly while ready is false.
  if (NotReadyNote && NotReadyNote->activeSelf() == ready) NotReadyNote->SetActive(!ready);
}

}  // namespace game
