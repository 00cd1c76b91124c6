// When the level manager asks for a rating, and which way.
#include <gtest/gtest.h>

#include "platform/services/in_app_review.h"
#include "platform/services/remote_config.h"
#include "services/remote_settings.h"
#include "tests/flow/ui_manager_fixture.h"

using namespace qf;
using namespace game;
using uitest::Bench;

namespace {

// A typical Android system string. AndroidApiLevel reads 29 from it, which is high enough for the
// in-app review in these cases.
constexpr const char* kPhone29 = "Android OS 10 / API-29 (QKQ1.190910.002/V12.0.3.0)";

class Rating : public ::testing::Test {
 protected:
  // Remote settings are static like the preferences, so both are reset for each test. Level 16 is
  // the first entry of the list and serves as the usual asking level.
  void SetUp() override {
    PlayerPrefs::UseMemoryStore();
    RemoteConfig::Reset();
    RemoteConfig::SetDefaults({{kReviewsPopup, "google"}, {kReviewPopupLevels, "16,26,36,46,56"}});
  }
  // The sink is global and would otherwise keep the last bench's log receiving events in later
  // tests.
  void TearDown() override {
    Analytics::SetSink(nullptr);
    RemoteConfig::Reset();
  }
  // Completes `level` on a fresh course scene; true when the in-app review was launched.
  struct Outcome {
    bool reviewLaunched = false;
    bool popupShown = false;
  };
  // Engine and bench are new on each call, but the preferences are not reset. A second call in the
  // same test therefore sees the answer, the shown mark and the skip counter left by the first.
  Outcome Complete(int level, bool online, const std::string& os = kPhone29) {
    Engine engine;
    Bench b;
    b.Open(engine, {level});
    // The flag is set by hand after Open. The manager's own connection probe takes several
    // seconds, far longer than the few frames run here, so it cannot overwrite the value before
    // the completion reads it.
    b.um->HasInternetConnection = online;
    b.um->OperatingSystem = os;
    b.um->Open_Panel_Level_Completed(0, true);
    engine.RunFrames(3);
    Outcome o;
    // The cast gives null when there is no review manager or it is of another kind, and that
    // counts as not launched. Requiring exactly one request and one launch also catches a flow
    // that runs twice.
    auto* review = dynamic_cast<DesktopReviewManager*>(b.um->reviewManager());
    o.reviewLaunched = review && review->requests() == 1 && review->launches() == 1;
    o.popupShown = b.rateUs->activeSelf();
    return o;
  }
};

TEST_F(Rating, LevelSixteenOnlineAsksOnce) {
  Outcome first = Complete(16, true);
  EXPECT_TRUE(first.reviewLaunched);
  EXPECT_FALSE(first.popupShown);
  EXPECT_EQ(PlayerPrefs::GetInt(RaeteUsShownKey(16), 0), 1);
  EXPECT_EQ(PlayerPrefs::GetString(kRatingResponse, "none"), "none") << "the platform flow leaves the answer open";
  // The preferences still hold the shown mark for level 16, so the same level stays silent
  // although no answer was ever stored.
  Outcome again = Complete(16, true);
  EXPECT_FALSE(again.reviewLaunched);
  EXPECT_FALSE(again.popupShown);
}

TEST_F(Rating, NeverAnsweredAndOfflineIsNotAsked) {
  EXPECT_FALSE(Complete(16, false).reviewLaunched);
  // Being offline must not use up the level: the mark is written only when the level's turn is
  // really taken.
  EXPECT_EQ(PlayerPrefs::GetInt(RaeteUsShownKey(16), 0), 0) << "the level can still ask once online";
}

// Being offline blocks the question only for players who have never answered. The first part
// stores "maybe" through the popup, and after that level 26 asks even without a connection. The
// inner block ends the first engine before Complete starts another.
TEST_F(Rating, AfterNotNowLevelTwentySixAsksOffline) {
  {
    Engine engine;
    Bench b;
    RemoteConfig::Reset();
    // The "old" setting forces the game's own popup, because only that popup has a Not Now button
    // to press. The settings go back to "google" afterwards so that the review launch can be
    // observed.
    RemoteConfig::SetDefaults({{kReviewsPopup, "old"}, {kReviewPopupLevels, "16,26,36,46,56"}});
    b.Open(engine, {16});
    b.um->HasInternetConnection = true;
    b.um->Open_Panel_Level_Completed(0, true);
    ASSERT_TRUE(b.rateUs->activeSelf());
    b.um->OnRateUS_NotNow();
    EXPECT_FALSE(b.rateUs->activeSelf());
    EXPECT_EQ(b.log->Count("Promotion_Clicks", "Rate_Us", "Not_Now"), 1);
  }
  EXPECT_EQ(PlayerPrefs::GetString(kRatingResponse, ""), "maybe");
  RemoteConfig::Reset();
  RemoteConfig::SetDefaults({{kReviewsPopup, "google"}, {kReviewPopupLevels, "16,26,36,46,56"}});
  EXPECT_TRUE(Complete(26, false).reviewLaunched);
  EXPECT_FALSE(Complete(27, false).reviewLaunched) << "an unlisted level";
}

TEST_F(Rating, AnsweredPlayersAreNotAskedAgain) {
  for (const char* answer : {"done", "deny"}) {
    SCOPED_TRACE(answer);
    // A new store for each answer removes the previous pass's shown mark for level 36. Otherwise
    // the second answer would pass because of that mark and not because of the answer itself.
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetString(kRatingResponse, answer);
    Outcome o = Complete(36, true);
    EXPECT_FALSE(o.reviewLaunched);
    EXPECT_FALSE(o.popupShown);
  }
}

// With "google", API 29 gets the in-app review and API 19 falls back to the popup. An empty system
// string has no API level (-1) and still gets the review. "old" shows the popup whatever the
// device, and an unknown setting asks nothing.
TEST_F(Rating, WayOfAskingByRemoteSettingAndDevice) {
  struct Case {
    const char* kind;
    std::string os;
    bool review, popup;
  } cases[] = {
      {"google", kPhone29, true, false},
      {"google", "Android OS 4.4.2 / API-19 (KOT49H)", false, true},
      {"google", "", true, false},  // the desktop
      {"old", kPhone29, false, true},
      {"something else", kPhone29, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " on " + c.os);
    PlayerPrefs::UseMemoryStore();
    RemoteConfig::Reset();
    RemoteConfig::SetDefaults({{kReviewsPopup, c.kind}, {kReviewPopupLevels, "16,26"}});
    Outcome o = Complete(16, true, c.os);
    EXPECT_EQ(o.reviewLaunched, c.review);
    EXPECT_EQ(o.popupShown, c.popup);
  }
}

// A counter of 2 drops to 1 and nothing is shown, yet level 16 is marked as shown. The skipped
// level is spent and will not ask on a later completion.
TEST_F(Rating, SkipCounterUsesUpTheLevelWithoutAsking) {
  PlayerPrefs::SetInt(kSkipReview, 2);
  Outcome o = Complete(16, true);
  EXPECT_FALSE(o.reviewLaunched);
  EXPECT_FALSE(o.popupShown);
  EXPECT_EQ(PlayerPrefs::GetInt(kSkipReview, 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(RaeteUsShownKey(16), 0), 1);
}

TEST_F(Rating, ListEntriesThatAreNotNumbersAreSkipped) {
  RemoteConfig::Reset();
  // Splitting at the commas gives "abc", " 1x6", an empty entry, " 16 " and "26". The first three
  // are dropped, while the spaces around 16 do no harm, so level 16 still asks.
  RemoteConfig::SetDefaults({{kReviewsPopup, "google"}, {kReviewPopupLevels, "abc, 1x6,, 16 ,26"}});
  EXPECT_TRUE(Complete(16, true).reviewLaunched);
}

TEST_F(Rating, PopupAnswers) {
  struct Case {
    void (UI_Manager::*button)();
    const char* stored;
    const char* event;
  } cases[] = {{&UI_Manager::OnRateUS_Yes, "done", "Yes_I_Will"},
               {&UI_Manager::OnRateUS_NeverAsk, "deny", "Never_Ask"},
               {&UI_Manager::OnRateUS_NotNow, "maybe", "Not_Now"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    PlayerPrefs::UseMemoryStore();
    Engine engine;
    Bench b;
    b.Open(engine, {3});
    // Level 3 is not in the review list and is not completed here, so the popup is opened by hand
    // to test the buttons alone.
    b.rateUs->SetActive(true);
    (b.um->*c.button)();
    EXPECT_FALSE(b.rateUs->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetString(kRatingResponse, ""), c.stored);
    EXPECT_EQ(b.log->Count("Promotion_Clicks", "Rate_Us", c.event), 1);
  }
}

// The three characters after the dash are read as a number: "29 " gives 29, while "34" and "2" at
// the end of the string work although fewer than three remain. Without a dash, or with "xx " in
// place of digits, the result is -1.
TEST(AndroidApiLevel, ReadsTheThreeCharactersAfterTheFirstDash) {
  struct Case {
    const char* os;
    int level;
  } cases[] = {{"Android OS 10 / API-29 (QKQ1.190910.002)", 29},
               {"Android OS 4.4.2 / API-19 (KOT49H)", 19},
               {"Android OS 14 / API-34", 34},
               {"Android OS 9 / API-2", 2},
               {"Linux 6.1", -1},
               {"Android OS / API-xx (1)", -1},
               {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(UI_Manager::AndroidApiLevel(c.os), c.level) << c.os;
}

// No engine exists here, so isDone has to be set before each call returns. The launch needs the
// info object that the request delivered; passing null is reported as an error code in the
// returned operation.
TEST(DesktopReview, RequestThenLaunchFinishOnTheCallingThread) {
  DesktopReviewManager m;
  ReviewOperationPtr request = m.RequestReviewFlow();
  ASSERT_TRUE(request->isDone);
  EXPECT_EQ(request->error, ReviewErrorCode::NoError);
  ASSERT_TRUE(request->info);
  ReviewOperationPtr launch = m.LaunchReviewFlow(request->info);
  EXPECT_TRUE(launch->isDone);
  EXPECT_EQ(launch->error, ReviewErrorCode::NoError);
  EXPECT_EQ(m.LaunchReviewFlow(nullptr)->error, ReviewErrorCode::ErrorLaunchingFlow) << "no information, no sheet";
  EXPECT_STREQ(ReviewErrorName(ReviewErrorCode::PlayStoreNotFound), "PlayStoreNotFound");
}

}  // namespace
