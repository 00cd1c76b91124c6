/*
 * Checks that the default controls fill in only the settings a store lacks, and that the
 * preference key builders keep their exact spelling. The tests that touch preferences switch to a
 * memory store first, so values from elsewhere don't count.
 */
#include "playerdata/default_controls_logic.h"

#include <gtest/gtest.h>

#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
namespace {

using qf::PlayerPrefs;

TEST(DefaultControlsTest, FreshStoreGetsSwipeOnTheRight) {
  PlayerPrefs::UseMemoryStore();
  ApplyDefaultControls();
  // Reading with -1 as the fallback tells a key that was never written from a stored 0.
  EXPECT_EQ(PlayerPrefs::GetInt(kInputType, -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kControlSide, -1), 1);
}

TEST(DefaultControlsTest, ExistingChoicesAreKept) {
  struct Case {
    bool hasInputType, hasControlSide;
    // Values expected afterwards: a key stored as 0 stays 0 and a missing one becomes 1, so {true,
    // false} gives 0 and 1.
    int32_t inputType, controlSide;
  } cases[] = {
      {true, true, 0, 0},   // buttons on the left, chosen by the player
      {true, false, 0, 1},  // only the side is filled in
      {false, true, 1, 0},  // only the input type is filled in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hasInputType) + std::to_string(c.hasControlSide));
    PlayerPrefs::UseMemoryStore();
    if (c.hasInputType) PlayerPrefs::SetInt(kInputType, 0);
    if (c.hasControlSide) PlayerPrefs::SetInt(kControlSide, 0);
    ApplyDefaultControls();
    EXPECT_EQ(PlayerPrefs::GetInt(kInputType, -1), c.inputType);
    EXPECT_EQ(PlayerPrefs::GetInt(kControlSide, -1), c.controlSide);
  }
}

// The wanted keys are spelled out because a stored value is found again only under the identical
// key.
TEST(PlayerKeysTest, NumberedKeysUsePlainDecimal) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {BestShotsKey(12), "Best_Shots_12"},
      {BestShotsKey(1), "Best_Shots_1"},
      {BestTimeKey(7), "Best_Time_7"},
      {IsBestFixedShotsKey(3), "IsBest_FixedShots_3"},
      {IsBestTimeTrialKey(40), "IsBest_TimeTrial_40"},
      {BallStatusKey(1), "Ball_1_Status"},
      {BallStatusKey(10), "Ball_10_Status"},
      {IsPurchaseTrackKey(0), "IsPurchaseTrack_0"},
      {RaeteUsShownKey(2), "RaeteUs_Shown_2"},
      {PositionXKey("Ball"), "X_Ball"},
      {PositionZKey("Cam"), "Z_Cam"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace game
