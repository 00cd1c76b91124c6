/*
 * Carries out the rewards of the video buttons. A press passes the handler's RewardType string to
 * Ad_Rewarded, whose Grant compares it with its own list and calls the matching method here, so
 * the strings on both sides must stay equal. Time passes between press and grant, so the shots,
 * time and continue grants test the level's state again before they pay. Coins go to PlayerPrefs,
 * the other level rewards through UM.
 */
#include "rewards/video_ad_handlers.h"

#include "platform/prefs/player_prefs.h"
#include "platform/ui/canvas_group.h"
#include "playerdata/achievement_holder.h"
#include "playerdata/player_keys.h"
#include "playerdata/save_game_manager.h"
#include "rewards/ad_rewarded.h"

namespace game {
using namespace qf;

namespace {
void ReportRewardVideo() {
  if (AchievementManager* am = AchievementHolder::Manager()) am->SubmitAchievement_RewardVideos_Incremental();
}
}  // namespace

void VideoAd_Button::ShowVideoAd() {
  // VideoReady is false without a service, so the instance used next exists.
  if (!Ad_Rewarded::VideoReady()) return;
  Ad_Rewarded::instance->Show_AdMobRewardedVideo_Overall(RewardType());
}

void VideoAd_Button::Celebrate() {
  if (!ParticlePos || !Resources::Has("BestRecord")) return;
  Instantiate(Resources::Load("BestRecord"), ParticlePos.get());
}

void VideoAd_Button::ClosePopup() {
  if (Popup) Popup->SetActive(false);
}

bool VideoAd_Button::LevelInPlay() const { return UM && UM->levelInPlay(); }

// The readiness check has to be disabled, or its next Update would set the alpha and interactable
// again and wake the button. Its note is hidden here because that Update no longer does it.
void VideoAd_DoubleButton::Retire() {
  retired_ = true;
  if (CRV) {
    CRV->SetEnabled(false);
    if (CRV->NotReadyNote) CRV->NotReadyNote->SetActive(false);
  }
  CanvasGroup* cg = GetComponent<CanvasGroup>();
  if (!cg) cg = gameObject()->AddComponent<CanvasGroup>();
  cg->interactable = false;
  cg->alpha = 0.4f;
}

void VideoAd_DoubleButton::Rearm() {
  retired_ = false;
  if (CRV) CRV->SetEnabled(true);  // it greys the button again while no video is ready
  if (CanvasGroup* cg = GetComponent<CanvasGroup>()) {
    cg->interactable = true;
    cg->alpha = 1.0f;
  }
}

void VideoAd_For_ExtraCredits::GiveReward_ExtraCredits() {
  PlayerPrefs::SetInt(kCredits, PlayerPrefs::GetInt(kCredits, 0) + RewardCredits);
  PlayerPrefs::Save();
  Celebrate();
  ReportRewardVideo();
  SaveGame_Manager::RequestFromScene();
}

void VideoAd_For_ExtraShots::GiveReward_ExtraShots() {
  if (!LevelInPlay()) return;
  Celebrate();
  ReportRewardVideo();
  UM->Shots_Left += 3;
  ClosePopup();
}

void VideoAd_For_ExtraTime::GiveReward_ExtraTime() {
  if (!LevelInPlay()) return;
  // Extends the time left: 10 seconds become 55.
  UM->T_Remaining += 45.0f;
  UM->StartTime = true;
  Celebrate();
  ClosePopup();
}

void VideoAd_For_ContinueWith::GiveReward_ContinueWith() {
  if (!UM || !UM->awaitingContinue()) return;
  Celebrate();
  UM->Continue_From_Level_Fail();
}

void VideoAd_For_ContinueWith_Time::GiveReward_ContinueWith() {
  if (!UM || !UM->awaitingContinue()) return;
  Celebrate();
  UM->Continue_From_Level_Fail_Time();
}

void VideoAd_For_DoubleReward_FS::GiveReward_Double() {
  if (retired_ || !UM) return;
  // Retiring comes before paying, so a second grant stops at the test above.
  Retire();
  Celebrate();
  UM->DoubleTheReward_FS();  // also reports the video achievement and asks for the cloud save
}

void VideoAd_For_DoubleReward::GiveReward_Double() {
  if (retired_ || !UM) return;
  Retire();
  Celebrate();
  UM->DoubleTheReward_TT();
}

// Used on result 4, the button stays retired while matchResults is 4 and comes back once it is 5.
void VideoAd_For_DoubleReward_Multi::RearmForNewResult() {
  if (retired_ && UM && UM->matchResults() != retiredFor_) Rearm();
}

void VideoAd_For_DoubleReward_Multi::GiveReward_Double() {
  // Repeated here for a new result that arrived without the button being enabled anew.
  RearmForNewResult();
  if (retired_ || !UM || !UM->showingMatchWin()) return;
  Retire();
  retiredFor_ = UM->matchResults();
  Celebrate();
  PlayerPrefs::SetInt(kCredits, PlayerPrefs::GetInt(kCredits, 0) + 100);
  PlayerPrefs::Save();
  if (RewardText) RewardText->text = "200";
  SaveGame_Manager::RequestFromScene();
}

void VideoAd_For_DailyBonus::GiveReward_DailyBonus() {
  if (DRM) DRM->CollectDailyReward(true);
}

}  // namespace game
