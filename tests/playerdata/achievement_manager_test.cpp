/*
 * Checks that achievements submitted through the manager reach the local backend while a player is
 * signed in, and leave nothing behind while signed out. Each test starts an engine, submits, runs
 * frames so that the answers arrive, then looks at the backend's list or the cloud folder.
 */
#include "playerdata/achievement_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/playerdata/cloud_fixture.h"

namespace game {
namespace {

using namespace qf;

struct AchievementTest : cloudtest::CloudFixture {
  LocalGameServices* gs = nullptr;
  AchievementManager* am = nullptr;

  // The sign-in is answered on a frame, so two frames run before a test submits anything.
  void Start(bool signedIn) {
    gs = NewEngine();
    am = GameObject::Create("AM")->AddComponent<AchievementManager>();
    if (signedIn) gs->SignIn("kim", "", false, [](GameServicesStatus) {});
    engine->RunFrames(2);
  }
  // The callback fills `out` by reference, so the frames must run before the return.
  std::map<std::string, AchievementState> States() {
    std::map<std::string, AchievementState> out;
    gs->LoadAchievements([&](GameServicesStatus, const std::vector<AchievementState>& list) {
      for (const auto& a : list) out[a.id] = a;
    });
    engine->RunFrames(2);
    return out;
  }
};

TEST_F(AchievementTest, SubmissionsUnlockOrAdvanceInTheBackend) {
  Start(true);
  am->SubmitAchievement_FirstOpen_Store();
  am->SubmitAchievement_ArcadeFail_Row(1);
  for (int i = 0; i < 5; ++i) am->SubmitAchievement_PowerUpUse_Incremental();
  am->SubmitAchievement_MultiplayerWinInARows(10);
  engine->RunFrames(2);
  auto s = States();
  EXPECT_TRUE(s["FirstOpen_Store"].unlocked);
  EXPECT_TRUE(s["ArcadeFail_1st"].unlocked);
  // count() checks for absence, since operator[] would add an empty entry.
  EXPECT_FALSE(s.count("ArcadeFailRow_3")) << "three failures in a row are not there yet";
  EXPECT_TRUE(s["PowerUpUse_1st"].unlocked);
  EXPECT_TRUE(s["PowerUpUse_5"].unlocked);
  EXPECT_FALSE(s["PowerUpUse_10"].unlocked);
  // Five uses unlock the first two goals and leave this one at 5.
  EXPECT_EQ(s["PowerUpUse_10"].currentSteps, 5);
  EXPECT_TRUE(s["MultiplayerInRow_5"].unlocked);
  EXPECT_TRUE(s["MultiplayerInRow_10"].unlocked);
  EXPECT_FALSE(s.count("MultiplayerInRow_15"));
  // Every achievement the game submits is on the list the screen shows.
  std::set<std::string> listed;
  for (const auto& e : am->Catalogue()) listed.insert(e.id);
  for (const auto& [id, st] : s) EXPECT_TRUE(listed.count(id)) << id;
  EXPECT_EQ(listed.size(), 56u);
}

TEST_F(AchievementTest, SignedOutSubmissionsAreDropped) {
  Start(false);
  am->SubmitAchievement_FirstOpen_Store();
  am->SubmitAchievement_PowerUpPurchase_Incremental();
  engine->RunFrames(2);
  // An untouched folder shows that neither submission was stored.
  EXPECT_TRUE(std::filesystem::is_empty(cloud.Path()));
}

}  // namespace
}  // namespace game
