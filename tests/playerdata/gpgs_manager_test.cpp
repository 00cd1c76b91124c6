#include "playerdata/gpgs_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "playerdata/game_services_setup.h"
#include "playerdata/player_keys.h"
#include "playerdata/save_data_manager.h"
#include "playerdata/save_game_manager.h"
#include "settings/sign_in_popup.h"
#include "tests/playerdata/cloud_fixture.h"

namespace game {
namespace {

using namespace qf;
using cloudtest::CloudFixture;

struct GpgsTest : CloudFixture {
  GPGS_Manager* gm = nullptr;

  // Builds the run's sign-in object and lets the automatic sign-in run its course.
  GPGS_Manager* StartRun(int frames = 120) {
    gm = CreateSignInManager()->GetComponent<GPGS_Manager>();
    engine->RunFrames(frames);
    return gm;
  }
  std::string ProgressText() { return gm->SDM->EncodeData(); }
};

TEST_F(GpgsTest, GuestNamesHaveFourTwoDigitNumbersFromOneTo98) {
  std::regex form("Guest_(0[1-9]|[1-8][0-9]|9[0-8]){4}");
  for (int i = 0; i < 300; ++i) {
    std::string name = GPGS_Manager::NewGuestName();
    ASSERT_TRUE(std::regex_match(name, form)) << name;
  }
}

TEST_F(GpgsTest, APlayerWhoNeverSignsInUploadsNothing) {
  NewEngine();  // no account configured, none remembered
  StartRun();
  EXPECT_FALSE(gm->IsLoggedIn);
  EXPECT_EQ(gm->PlayerName.rfind("Guest_", 0), 0u);
  EXPECT_EQ(PlayerPrefs::GetInt(kIsLoggedIn, -1), 0);
  EXPECT_EQ(CountEvents("Google_Play_Services", "Login_Attempt", "Failed"), 1);
  PlayerPrefs::SetInt(kCredits, 500);
  gm->AutoSave_Data();
  engine->RunFrames(30);
  EXPECT_FALSE(std::filesystem::exists(cloud.Path() + "/" + "Guest"));
  EXPECT_TRUE(std::filesystem::is_empty(cloud.Path()));
  std::string first = gm->PlayerName;
  NewEngine();
  StartRun();
  EXPECT_NE(gm->PlayerName, first);  // a new guest every run (two equal draws: 1 in 96^4)
}

TEST_F(GpgsTest, FirstSignInWithCloudProgressReplacesTheLocalOneWithoutCelebrations) {
  SeedCloud("maria", "Credits=900=i|Levels_Played=2=i|Ball_3_Status=1=i|IsPurchaseTrack_2=1=i|Best_Shots_1=2=i|"
                     "Best_Shots_2=4=i|Best_Time_2=12.35=f|Rating_Response=done=s");
  // This device has progress of its own, including records the level buttons have not yet
  // celebrated (set directly: a fresh install cannot have them and an old one can).
  PlayerPrefs::SetInt(kCredits, 40);
  PlayerPrefs::SetInt(BestShotsKey(1), 5);
  PlayerPrefs::SetInt(IsBestFixedShotsKey(1), 1);
  PlayerPrefs::SetInt(IsBestTimeTrialKey(2), 1);
  NewEngine("maria");
  StartRun();
  ASSERT_TRUE(gm->IsLoggedIn);
  EXPECT_EQ(gm->PlayerName, "maria");
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits), 900);
  EXPECT_EQ(PlayerPrefs::GetInt(kLevelsPlayed), 2);
  EXPECT_EQ(PlayerPrefs::GetInt(BallStatusKey(3)), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(IsPurchaseTrackKey(2)), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(BestShotsKey(1)), 2);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(BestTimeKey(2)), 12.35f);
  EXPECT_EQ(PlayerPrefs::GetString(kRatingResponse), "done");
  EXPECT_EQ(PlayerPrefs::GetInt(IsBestFixedShotsKey(1), -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(IsBestTimeTrialKey(2), -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(kAutoLoadedData), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kIsLoggedIn), 1);
  EXPECT_FALSE(PlayerPrefs::Current().HasUnsavedChanges());
  EXPECT_EQ(CountEvents("Google_Play_Services", "Login_Attempt", "Successfull"), 1);
  EXPECT_EQ(CountEvents("Cloud_Save", "Auto_Restore", "Successfull"), 1);

  // Later sign-ins on this device never read the cloud again.
  PlayerPrefs::SetInt(kCredits, 950);
  SeedCloud("maria", "Credits=1=i", 5000);
  NewEngine("maria");
  StartRun();
  EXPECT_TRUE(gm->IsLoggedIn);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits), 950);
  EXPECT_EQ(CountEvents("Cloud_Save", "Auto_Restore", "Successfull"), 1);
}

TEST_F(GpgsTest, AnEmptyCloudRestoresNothingAndIsReadAgainNextTime) {
  PlayerPrefs::SetInt(kCredits, 70);
  NewEngine("newbie");
  StartRun();
  ASSERT_TRUE(gm->IsLoggedIn);
  EXPECT_EQ(PlayerPrefs::GetInt(kAutoLoadedData), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits), 70);
  EXPECT_EQ(CountEvents("Cloud_Save", "Auto_Restore", "Successfull"), 0);
  // Signed in, an upload now carries this device's progress.
  gm->AutoSave_Data();
  engine->RunFrames(10);
  EXPECT_EQ(CloudText("newbie"), ProgressText());
}

TEST_F(GpgsTest, EveryUploadWritesTheWholeTextAndTheLaterOfTwoQuickOnesWins) {
  NewEngine("quick");
  StartRun();
  ASSERT_TRUE(gm->IsLoggedIn);
  PlayerPrefs::SetInt(kCredits, 10);
  SaveGame_Manager::RequestFromScene();  // no main camera in this test: nothing happens
  gm->AutoSave_Data();
  std::string first = ProgressText();
  PlayerPrefs::SetInt(kCredits, 20);
  gm->AutoSave_Data();
  std::string second = ProgressText();
  ASSERT_NE(first, second);
  engine->RunFrames(10);
  EXPECT_EQ(gm->uploadsInFlight(), 0);
  EXPECT_EQ(CloudText("quick"), second);
}

TEST_F(GpgsTest, AnUploadAskedForDuringTheRestoreWaitsAndDoesNotTurnItIntoAWrite) {
  SeedCloud("ines", "Credits=600=i|Best_Shots_1=1=i");
  PlayerPrefs::SetInt(kCredits, 3);
  NewEngine("ines");
  gm = CreateSignInManager()->GetComponent<GPGS_Manager>();
  ASSERT_TRUE(engine->RunUntil([&] { return gm->restorePending(); }, 3.0f));
  gm->AutoSave_Data();  // e.g. a level won while the saved game is being read
  engine->RunFrames(30);
  EXPECT_FALSE(gm->restorePending());
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits), 600);  // the read was applied...
  EXPECT_EQ(CloudText("ines"), ProgressText());   // ...and the upload that waited carries it
}

TEST_F(GpgsTest, ManualSignInAsksForTheAccountAndRemembersIt) {
  NewEngine();
  StartRun();
  ASSERT_FALSE(gm->IsLoggedIn);
  GameObject* popupGo = GameObject::Create("Popup");
  SignInPopup* popup = popupGo->AddComponent<SignInPopup>();
  popup->Root = popupGo;
  popupGo->SetActive(false);
  gm->SignIn = popup;
  gm->LoginManually();
  engine->RunFrames(3);
  ASSERT_TRUE(popup->isOpen());
  EXPECT_EQ(popup->GM.get(), gm);
  gm->SubmitCredentials("../escape", "", false);  // a name that is not a folder name is refused
  engine->RunFrames(3);
  EXPECT_FALSE(gm->IsLoggedIn);
  EXPECT_TRUE(popup->isOpen());
  gm->SubmitCredentials("tomas", "", false);
  engine->RunFrames(3);
  EXPECT_TRUE(gm->IsLoggedIn);
  EXPECT_FALSE(popup->isOpen());
  EXPECT_EQ(gm->PlayerName, "tomas");
  EXPECT_FALSE(std::filesystem::exists(cloud.Path() + "/../escape"));
  // The next run signs in silently as the same account.
  NewEngine();
  StartRun();
  EXPECT_TRUE(gm->IsLoggedIn);
  EXPECT_EQ(gm->PlayerName, "tomas");
}

TEST_F(GpgsTest, CancellingTheSignInCountsAsAFailedOneAndBringsTheButtonBack) {
  NewEngine();
  StartRun();
  GameObject* button = GameObject::Create("ButtonLogin");
  GameObject* popupGo = GameObject::Create("Popup");
  SignInPopup* popup = popupGo->AddComponent<SignInPopup>();
  popup->Root = popupGo;
  gm->SignIn = popup;
  gm->ButtonLogin = button;
  button->SetActive(false);  // the settings screen hides it when pressed
  gm->LoginManually();
  engine->RunFrames(3);
  popup->OnCancelClick();
  EXPECT_FALSE(popup->isOpen());
  EXPECT_TRUE(button->activeSelf());
  EXPECT_EQ(CountEvents("Google_Play_Services", "Login_Attempt", "Failed"), 2);
}

}  // namespace
}  // namespace game
