// The rewarded-video service and its handlers in a level rig with a hand-driven ad network:
// what each reward pays, once, and what the failure paths (no video, closed early, repeated or
// late events, failed loads) leave behind.
#include <gtest/gtest.h>

#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "rewards/ad_rewarded.h"
#include "rewards/video_ad_handlers.h"
#include "tests/gameplay/shot_rig.h"
#include "tests/support/fake_rewarded_ad.h"

namespace game {
namespace {
using qf::PlayerPrefs;
using qf::testing::FakeRewardedAdNetwork;
using game::testing::RigOptions;
using game::testing::ShotRig;

// A level rig whose video service has one video loaded.
struct VideoRig {
  ShotRig rig;
  FakeRewardedAdNetwork* net = nullptr;

  explicit VideoRig(const RigOptions& o = {}) : rig(o) {
    net = rig.engine.AddSystem<FakeRewardedAdNetwork>();
    rig.engine.RunSeconds(2.1f);  // the service asks for its first video 2 s after it starts
    net->AnswerLoad(true);
  }
  template <class H>
  H* Button() {
    H* h = qf::GameObject::Create("Button")->AddComponent<H>();
    h->UM = rig.um;
    return h;
  }
  // The player presses the button and the video ends.
  void Watch(VideoAd_Button* h, bool toTheEnd = true) {
    h->ShowVideoAd();
    net->EndVideo(toTheEnd);
    rig.engine.RunSeconds(0.4f);  // past the daily bonus's delay
  }
};

// The match result panel's win and loss headers, which the level rig's screen has not got.
void GiveMatchResultPanel(UI_Manager& um) {
  qf::GameObject* panel = qf::GameObject::Create("Panel_Result_MP");
  panel->SetActive(false);
  um.Panel_Result_MP = panel;
  um.HeaderWin = qf::GameObject::Create("HeaderWin", panel->transform());
  um.HeaderLose = qf::GameObject::Create("HeaderLose", panel->transform());
}

TEST(VideoRewards, EachInLevelRewardPaysItsAmount) {
  // Fixed shots: +3 shots for the offer and for a continue after failing.
  {
    VideoRig v;
    v.rig.um->Shots_Left = 1;
    v.Watch(v.Button<VideoAd_For_ExtraShots>());
    EXPECT_EQ(v.rig.um->Shots_Left, 4) << "extra shots, also on the last shot";
  }
  {
    VideoRig v;
    v.rig.um->Shots_Left = 0;
    v.rig.um->Open_Panel_Level_Failed(1, true);
    v.Watch(v.Button<VideoAd_For_ContinueWith>());
    EXPECT_EQ(v.rig.um->Shots_Left, 3) << "continue after failing";
    EXPECT_TRUE(v.rig.um->levelInPlay());
  }
  // Time trial: +45 s for extra time and for a continue, and the clock runs again.
  RigOptions tt;
  tt.gameMode = 1;
  {
    VideoRig v(tt);
    v.rig.um->T_Remaining = 5.0f;
    v.rig.um->StartTime = false;
    v.Watch(v.Button<VideoAd_For_ExtraTime>());
    EXPECT_NEAR(v.rig.um->T_Remaining, 50.0f, 0.5f);
    EXPECT_TRUE(v.rig.um->StartTime) << "the extra time restarts a stopped clock";
  }
  {
    VideoRig v(tt);
    v.rig.um->T_Remaining = 0.0f;
    v.rig.engine.RunFrames(2);  // the clock runs out: the level fails
    ASSERT_TRUE(v.rig.um->awaitingContinue());
    v.Watch(v.Button<VideoAd_For_ContinueWith_Time>());
    EXPECT_NEAR(v.rig.um->T_Remaining, 45.0f, 0.5f);
    EXPECT_TRUE(v.rig.um->StartTime);
  }
}

TEST(VideoRewards, CoinRewardsPayOnceAndDoubleButtonsRetire) {
  struct Case {
    const char* what;
    int gameMode;
    int gameType;
    std::function<VideoAd_DoubleButton*(VideoRig&)> make;
    bool levelCoins;  // pays the level's coins once more (else 100)
  };
  const Case cases[] = {
      {"fixed shots", 0, 0, [](VideoRig& v) { return v.Button<VideoAd_For_DoubleReward_FS>(); }, true},
      {"time trial", 1, 0, [](VideoRig& v) { return v.Button<VideoAd_For_DoubleReward>(); }, true},
      {"multiplayer", 0, 1, [](VideoRig& v) { return v.Button<VideoAd_For_DoubleReward_Multi>(); }, false},
  };
  for (const Case& c : cases) {
    RigOptions o;
    o.gameMode = c.gameMode;
    o.gameType = c.gameType;
    VideoRig v(o);
    if (c.gameType == 1) GiveMatchResultPanel(*v.rig.um);
    const int before = PlayerPrefs::GetInt(kCredits, 0);
    v.rig.um->Open_Panel_Level_Completed(0, true);
    v.rig.engine.RunSeconds(0.2f);
    const int paid = PlayerPrefs::GetInt(kCredits, 0) - before;
    ASSERT_GT(paid, 0) << c.what;
    const int expected = before + paid + (c.levelCoins ? paid : 100);
    VideoAd_DoubleButton* b = c.make(v);
    v.Watch(b);
    EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), expected) << c.what;
    EXPECT_TRUE(b->retired()) << c.what;
    // A second video pays nothing more: the button stays grey even with a video ready.
    v.net->AnswerLoad(true);
    v.Watch(b);
    EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), expected) << c.what << ", second video";
    auto* cg = b->GetComponent<qf::CanvasGroup>();
    ASSERT_TRUE(cg);
    EXPECT_FALSE(cg->interactable);
    EXPECT_FLOAT_EQ(cg->alpha, 0.4f);
  }
  {
    VideoRig v;
    PlayerPrefs::SetInt(kCredits, 10);
    auto* free = v.Button<VideoAd_For_ExtraCredits>();
    free->RewardCredits = 75;
    v.Watch(free);
    EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 85) << "free coins";
  }
}

TEST(VideoRewards, FailurePathsPayNothing) {
  {
    VideoRig v;
    v.rig.um->Shots_Left = 2;
    auto* h = v.Button<VideoAd_For_ExtraShots>();
    v.Watch(h, false);
    EXPECT_EQ(v.rig.um->Shots_Left, 2) << "a video closed early";
    EXPECT_EQ(v.net->created, 2) << "closing asks for the next video";
  }
  {
    VideoRig v;
    v.rig.um->Shots_Left = 2;
    auto* h = v.Button<VideoAd_For_ExtraShots>();
    h->ShowVideoAd();
    auto ad = v.net->Last();
    ad->events.earned();
    ad->events.earned();  // the network repeats itself
    ad->events.closed();
    ad->events.earned();  // and once more after the close
    EXPECT_EQ(v.rig.um->Shots_Left, 5) << "one grant per video";
  }
  {
    VideoRig v;
    v.rig.um->Shots_Left = 2;
    auto* h = v.Button<VideoAd_For_ExtraShots>();
    v.net->Last()->loaded = false;  // still loading
    h->ShowVideoAd();
    EXPECT_FALSE(v.net->Last()->shown) << "no video ready: nothing shows";
    v.net->EndVideo(true);
    EXPECT_EQ(v.rig.um->Shots_Left, 2);
  }
  {
    // The level ends while the video plays: the late reward adds no shots to a finished level.
    VideoRig v;
    v.rig.um->Shots_Left = 2;
    auto* h = v.Button<VideoAd_For_ExtraShots>();
    h->ShowVideoAd();
    v.rig.um->Open_Panel_Level_Completed(0, true);
    v.net->EndVideo(true);
    EXPECT_EQ(v.rig.um->Shots_Left, 2);
  }
  {
    // The button is gone (its scene was left) when the reward arrives: nothing is touched.
    VideoRig v;
    v.rig.um->Shots_Left = 2;
    auto* h = v.Button<VideoAd_For_ExtraShots>();
    h->ShowVideoAd();
    qf::Destroy(h->gameObject());
    v.rig.engine.RunFrames(1);
    v.net->EndVideo(true);
    EXPECT_EQ(v.rig.um->Shots_Left, 2);
  }
}

TEST(VideoRewards, FailedLoadsRetryTwiceThenWaitForAShow) {
  VideoRig v;
  auto* h = v.Button<VideoAd_For_ExtraShots>();
  v.Watch(h);  // a video opens: the failure count starts from 0
  ASSERT_EQ(v.net->created, 2);
  v.net->AnswerLoad(false);
  v.net->AnswerLoad(false);
  v.net->AnswerLoad(false);
  EXPECT_EQ(v.net->created, 4) << "the first load and two retries";
  EXPECT_FALSE(Ad_Rewarded::VideoReady());
  v.rig.ads->Show_AdMobRewardedVideo_Overall("Shots");
  EXPECT_EQ(v.net->created, 5) << "a show request starts the next load";
  v.net->AnswerLoad(true);
  v.Watch(h);
  v.net->AnswerLoad(false);
  v.net->AnswerLoad(false);
  EXPECT_EQ(v.net->created, 8) << "the opened video reset the count: two retries again";
}

TEST(VideoRewards, UnknownTypeGrantsNothing) {
  VideoRig v;
  v.rig.um->Shots_Left = 2;
  v.Button<VideoAd_For_ExtraShots>();
  v.rig.ads->Show_AdMobRewardedVideo_Overall("shots");  // case matters
  v.net->EndVideo(true);
  EXPECT_EQ(v.rig.um->Shots_Left, 2);
}

}  // namespace
}  // namespace game
