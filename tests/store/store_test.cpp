// The store as the player uses it: what is owned on a first visit, the tab it opens on, browsing
// with wrap-around, buying with exactly enough and with one coin too few, choosing, and leaving
// for the level list.
#include <gtest/gtest.h>

#include <filesystem>

#include "gameplay/skins_container.h"
#include "platform/core/core.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"
#include "scenes/scenes.h"
#include "scenes/store_scene.h"
#include "store/store_script.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {
using namespace qf;
using Cat = Store_Script::Balls_Category;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::UseMemoryStore();
    Screen::SetSize(1280, 720);
    engine.AddSystem<UiSystem>();
  }
  Store_Script* Open() {
    RegisterScenes();
    SceneManager::LoadScene(kStoreSceneIndex);
    engine.RunFrames(2);
    store = engine.FindObjectOfType<Store_Script>();
    return store;
  }
  static bool On(const Ref<GameObject>& go) { return go && go->activeSelf(); }
  // The first ball (0-based index) of a category in the shipped catalogue.
  int FirstOf(Cat c) { return store->IdsOf(c).at(0); }
  Engine engine;
  Store_Script* store = nullptr;
};

TEST_F(StoreTest, FirstVisitOwnsBallOneTheSportsBallsAndCourseZero) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(PlayerPrefs::GetInt(BallStatusKey(1), 0), 1);
  ASSERT_FALSE(store->IDs_Sports.empty());
  for (int i : store->IDs_Sports) EXPECT_EQ(PlayerPrefs::GetInt(BallStatusKey(i + 1), 0), 1) << "sports ball " << i + 1;
  EXPECT_EQ(PlayerPrefs::GetInt(IsPurchaseTrackKey(0), 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(IsPurchaseTrackKey(1), 0), 0);
  EXPECT_EQ(store->SelectedBall, 1);
  EXPECT_EQ(store->CurrentBall, 0);
  EXPECT_EQ(store->SelectedTrack, 0);
  EXPECT_EQ(store->SelectedFlag, 0);
  EXPECT_TRUE(On(store->SectionBall));
  EXPECT_FALSE(On(store->SectionTrack));
  EXPECT_TRUE(On(store->Button_BallSelected));
  EXPECT_FALSE(On(store->Button_BallPurchase));
  EXPECT_FALSE(On(store->LockBall));
  // A Sports ball is owned, not in use: it can be chosen at once for nothing.
  store->Tab_Sports();
  EXPECT_TRUE(On(store->Button_BallSelect));
  EXPECT_FALSE(On(store->Button_BallPurchase));
  EXPECT_EQ(store->TotalBallsPurchased, 1 + static_cast<int>(store->IDs_Sports.size()));
}

TEST_F(StoreTest, OpensOnTheTabOfTheBallInUse) {
  for (Cat c : {Cat::Sports, Cat::Nature, Cat::Animal, Cat::Country}) {
    SCOPED_TRACE(static_cast<int>(c));
    PlayerPrefs::UseMemoryStore();
    ASSERT_TRUE(Open());
    int ball = store->IdsOf(c).back();
    // A ball of this category in use, as a purchase and its choice would have left it.
    PlayerPrefs::SetInt(BallStatusKey(ball + 1), 1);
    PlayerPrefs::SetInt(kSelectedBall, ball + 1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(store->BallCategory, c);
    EXPECT_EQ(store->CurrentBall, ball);
    EXPECT_EQ(store->CursorOf(c), static_cast<int>(store->IdsOf(c).size()) - 1);
    EXPECT_TRUE(On(store->Button_BallSelected));
  }
}

TEST_F(StoreTest, BrowsingWrapsAroundBothWays) {
  ASSERT_TRUE(Open());
  store->Tab_Country();
  const auto& ids = store->IdsOf(Cat::Country);
  store->OnClick_Previous_Ball();
  EXPECT_EQ(store->CurrentBall, ids.back()) << "back from the first shows the last";
  store->OnClick_Next_Ball();
  EXPECT_EQ(store->CurrentBall, ids.front()) << "on from the last shows the first";
  store->OnClick_Next_Ball();
  EXPECT_EQ(store->CurrentBall, ids[1]);
  // Each category keeps its own place.
  store->Tab_Sports();
  store->Tab_Country();
  EXPECT_EQ(store->CurrentBall, ids[1]);

  store->OnClick_Previous_Track();
  EXPECT_EQ(store->CurrentTrack, store->TotalTracks - 1);
  store->OnClick_Next_Track();
  EXPECT_EQ(store->CurrentTrack, 0);
  store->OnPrevious_Flag();
  EXPECT_EQ(store->CurrentFlag, store->TotalFlags() - 1);
  store->OnNext_Flag();
  EXPECT_EQ(store->CurrentFlag, 0);
  EXPECT_GT(store->TotalTracks, 1);
  EXPECT_GT(store->TotalFlags(), 1);
}

// Buying with exactly the price leaves 0 coins and owns the item; one coin less shows the coins
// popup and changes nothing. The wallet is set directly: earning these coins is the levels' job.
TEST_F(StoreTest, PurchaseAtTheExactPriceAndOneCoinShort) {
  struct Case {
    const char* name;
    std::function<int(Store_Script&)> prepare;  // puts the item on display, returns its price
    std::function<void(Store_Script&)> buy;
    std::function<int(Store_Script&)> owned;  // ownership flag or stock of the item
  };
  const Case cases[] = {
      {"ball", [](Store_Script& s) { s.Tab_Country(); return s.PriceBall_Countr; },
       [](Store_Script& s) { s.OnClick_Purchase_Ball(); },
       [](Store_Script& s) { return PlayerPrefs::GetInt(BallStatusKey(s.CurrentBall + 1), 0); }},
      {"course", [](Store_Script& s) { s.SelectSection_Track(); s.OnClick_Next_Track(); return s.PriceTrack; },
       [](Store_Script& s) { s.OnClick_Purchase_Track(); },
       [](Store_Script& s) { return PlayerPrefs::GetInt(IsPurchaseTrackKey(s.CurrentTrack), 0); }},
      {"jump", [](Store_Script& s) { s.SelectSection_Powerup(); return s.PriceJump; },
       [](Store_Script& s) { s.Buy_Jump(); }, [](Store_Script&) { return PlayerPrefs::GetInt(kTotalJumps, 0); }},
      {"laser", [](Store_Script& s) { s.SelectSection_Powerup(); return s.PriceLaser; },
       [](Store_Script& s) { s.Buy_Laser(); }, [](Store_Script&) { return PlayerPrefs::GetInt(kTotalLasers, 0); }},
  };
  for (const Case& c : cases) {
    for (int shortBy : {1, 0}) {
      SCOPED_TRACE(std::string(c.name) + (shortBy ? " one short" : " exact"));
      PlayerPrefs::UseMemoryStore();
      ASSERT_TRUE(Open());
      int price = c.prepare(*store);
      ASSERT_GT(price, 0);
      PlayerPrefs::SetInt(kCredits, price - shortBy);
      c.buy(*store);
      if (shortBy) {
        EXPECT_EQ(PlayerPrefs::GetInt(kCredits, -1), price - 1);
        EXPECT_EQ(c.owned(*store), 0);
        EXPECT_TRUE(On(store->Popup_Coins));
      } else {
        EXPECT_EQ(PlayerPrefs::GetInt(kCredits, -1), 0);
        EXPECT_EQ(c.owned(*store), 1);
        EXPECT_FALSE(On(store->Popup_Coins));
        // A second tap with an empty wallet cannot spend again.
        c.buy(*store);
        EXPECT_EQ(PlayerPrefs::GetInt(kCredits, -1), 0);
        EXPECT_EQ(c.owned(*store), 1);
      }
    }
  }
}

TEST_F(StoreTest, ABoughtBallIsChosenAndThePreviousOneShowsAsOwned) {
  ASSERT_TRUE(Open());
  store->Tab_Animal();
  int ball = store->CurrentBall;
  EXPECT_TRUE(On(store->Button_BallPurchase));
  EXPECT_TRUE(On(store->LockBall));
  EXPECT_EQ(store->TextStatus_Ball->text, std::to_string(store->PriceBall_Animal));
  PlayerPrefs::SetInt(kCredits, store->PriceBall_Animal);  // as earned on the levels
  store->OnClick_Purchase_Ball();
  EXPECT_EQ(PlayerPrefs::GetInt(kSelectedBall, 0), ball + 1);
  EXPECT_TRUE(On(store->Button_BallSelected));
  store->Tab_Colors();
  EXPECT_EQ(store->CurrentBall, 0);
  EXPECT_TRUE(On(store->Button_BallSelect)) << "ball 1 is owned, no longer in use";
  store->OnClick_Select_Ball();
  EXPECT_EQ(PlayerPrefs::GetInt(kSelectedBall, 0), 1);
}

TEST_F(StoreTest, AnUnownedItemCannotBeChosenWithoutPaying) {
  ASSERT_TRUE(Open());
  store->Tab_Special();
  store->OnClick_Select_Ball();
  EXPECT_EQ(PlayerPrefs::GetInt(kSelectedBall, 1), 1);
  store->OnClick_Next_Track();
  store->OnClick_Select_Track();
  EXPECT_EQ(PlayerPrefs::GetInt(kSelectedTrack, 0), 0);
}

TEST_F(StoreTest, FlagsAreFreeAndChosenFlagIsStored) {
  ASSERT_TRUE(Open());
  store->SelectSection_Flags();
  EXPECT_TRUE(On(store->TextSelected));
  EXPECT_FALSE(On(store->ButtonSelectFlag));
  store->OnNext_Flag();
  store->OnNext_Flag();
  EXPECT_TRUE(On(store->ButtonSelectFlag));
  store->OnSelect_Flag();
  EXPECT_EQ(PlayerPrefs::GetInt(kSelectedFlag, 0), 2);
  EXPECT_TRUE(On(store->TextSelected));
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 0);
}

TEST_F(StoreTest, PowerupCounterSwitchesFromPlusToCount) {
  ASSERT_TRUE(Open());
  store->SelectSection_Powerup();
  EXPECT_TRUE(On(store->ImPlusStops));
  EXPECT_FALSE(On(store->ImCounterStops));
  PlayerPrefs::SetInt(kCredits, store->PriceStops * 2);  // as earned on the levels
  store->Buy_Stops();
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalStops, 0), 1);
  EXPECT_FALSE(On(store->ImPlusStops));
  EXPECT_TRUE(On(store->ImCounterStops));
  EXPECT_EQ(store->TextCounterStops->text, "1");
}

// A purchase is on disk together with its coins the moment it is made (nothing left pending), so a
// game killed right after buying keeps both.
TEST_F(StoreTest, APurchaseIsOnDiskWithItsCoinsAtOnce) {
  qf::testing::TempDir dir;
  ASSERT_TRUE(PlayerPrefs::Open(dir.File("prefs.db")));
  ASSERT_TRUE(Open());
  const std::function<void(Store_Script&)> buys[] = {
      [](Store_Script& s) { s.Tab_Country(); s.OnClick_Purchase_Ball(); },
      [](Store_Script& s) { s.OnClick_Next_Track(); s.OnClick_Purchase_Track(); },
      [](Store_Script& s) { s.Buy_Jump(); },
  };
  for (const auto& buy : buys) {
    PlayerPrefs::SetInt(kCredits, 1000);  // as earned on the levels
    PlayerPrefs::Save();
    buy(*store);
    EXPECT_LT(PlayerPrefs::GetInt(kCredits, 0), 1000);
    EXPECT_FALSE(PlayerPrefs::Current().HasUnsavedChanges());
  }
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(dir.File("prefs.db")));
  EXPECT_EQ(PlayerPrefs::GetInt(BallStatusKey(store->CurrentBall + 1), 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(IsPurchaseTrackKey(1), 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalJumps, 0), 1);
  PlayerPrefs::UseMemoryStore();
}

TEST_F(StoreTest, PlayAsksTheMenuForTheLevelListAndMainMenuDoesNot) {
  ASSERT_TRUE(Open());
  PlayerPrefs::SetInt(kGameType, 1);
  store->OnClick_Play();
  EXPECT_TRUE(Store_Script::Level_Request);
  EXPECT_EQ(PlayerPrefs::GetInt(kGameType, -1), 0);
  store->OnClick_MainMenu();
  EXPECT_FALSE(Store_Script::Level_Request);
}

}  // namespace
}  // namespace game
