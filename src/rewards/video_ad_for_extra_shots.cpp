/*
 * Runs the watch button of the extra-shots offer: a press either swaps the note's question for the
 * not-ready text or goes straight on to the grant, and the next showing restores the question.
 */
#include "rewards/video_ad_for_extra_shots.h"

#include "flow/ui_manager.h"
#include "platform/ui/text.h"
#include "rewards/ad_rewarded.h"

namespace game {
using namespace qf;

void VideoAd_For_ExtraShots::Awake() {
  // Keeps the original wording before ShowVideoAd can overwrite it.
  if (Note) question_ = Note->text;
}

void VideoAd_For_ExtraShots::OnEnable() {
  if (Note && !question_.empty()) Note->text = question_;
}

void VideoAd_For_ExtraShots::ShowVideoAd() {
  if (!Ad_Rewarded::VideoReady()) {
    if (Note) Note->text = NotReadyText;
    return;
  }
  if (Ad_Rewarded::instance) Ad_Rewarded::instance->RequestRewardBasedVideo_Overall();
  GiveReward_ExtraShots();
}

void VideoAd_For_ExtraShots::GiveReward_ExtraShots() {
  // The celebration stays on screen after the offer closes: it goes beside the offer, not into it.
  Transform* at = Popup && Popup->transform()->parent() ? Popup->transform()->parent() : nullptr;
  if (at && Resources::Has("BestRecord"))
    if (GameObject* fx = Instantiate(Resources::Load("BestRecord"), at)) fx->transform()->SetPosition(Popup->transform()->position());
  // Added to what is left, so 2 shots become 5.
  if (UM) UM->Shots_Left += 3;
  if (Popup) Popup->SetActive(false);
}

}  // namespace game
