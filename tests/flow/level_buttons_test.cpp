// Level buttons: record formats, locks by "Levels_Played", invisibility beyond the level total,
// the new-record effect in its own mode only, and the mode switch with the time-trial purchase.
#include <gtest/gtest.h>

#include "flow/level_panel_selection.h"
#include "flow/main_menu_ui.h"
#include "flow/maximum_level_manager.h"
#include "flow/time_trial_purchase.h"
#include "localization/dynamic_translation.h"
#include "tests/flow/flow_fixture.h"

namespace flowtest {
namespace {

// Covers the level list of the main menu, from the record texts on a single button up to buying
// the time-trial mode. The format checks call static functions directly; the others use a fixture
// with a menu, a panel and 205 buttons that refer to one another. Tests write progress, records or
// coins to the in-memory store, ask the panel or menu to refresh, and then read the buttons and
// the store. A refresh is needed after a stored value changes, as the buttons show what they read
// last.
TEST(LevelButtonFormat, BestTimeAndShots) {
  struct TimeCase { float seconds; const char* shown; };
  // Naming the type on the first entry is enough for the compiler to deduce it for the rest.
  // Fractions are cut and not rounded, so 59.99 stays at 00 : 59, and a time of zero means that
  // there is no record yet.
  for (const TimeCase& c : {TimeCase{75.4f, "01 : 15"}, {605.0f, "10 : 05"}, {59.99f, "00 : 59"}, {600.0f, "10 : 00"},
                            {9.0f, "00 : 09"}, {0.0f, "-- : -- : --"}})
    EXPECT_EQ(Level_Button_Detail::FormatBestTime(c.seconds), c.shown) << c.seconds;
  struct ShotCase { int shots; const char* shown; };
  // Shots are padded to two digits, and zero stands for no record, which drops the label as well.
  for (const ShotCase& c : {ShotCase{7, "Best Shots : 07"}, {12, "Best Shots : 12"}, {9, "Best Shots : 09"}, {0, "--"}})
    EXPECT_EQ(Level_Button_Detail::FormatBestShots(c.shots, "Best Shots"), c.shown) << c.shots;
}

class MenuButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::UseMemoryStore();
    // The total is static and outlives the test, so the old value is kept here and put back in
    // TearDown.
    savedTotal = MaximumLevelManager::MaxTotalLevels;
    MaximumLevelManager::MaxTotalLevels = 205;
    Resources::Clear();
    // A bare object stands in for the record effect. Its name is what HasEffect later searches for
    // among a button's children.
    Resources::Register("BestRecord", [] { return GameObject::Create("BestRecord"); });
    CreateEnglishTable();
    cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<TranslationElementsList>();
    Canvas* canvas = UiFactory::CreateCanvas("Menu");
    // The menu, the panel and the buttons refer to one another, so all of them are created and
    // linked in one batch before the first frame runs.
    BuildBatch([&] {
      menu = cam->AddComponent<Main_Menu_UI>();
      panel = canvas->gameObject()->AddComponent<Level_Panel_Selection>();
      for (int level = 1; level <= 205; ++level) {
        Image* im = UiFactory::CreateImage("Level_" + std::to_string(level), canvas->transform(), nullptr, Color::White());
        Button* b = im->gameObject()->AddComponent<Button>();
        b->targetGraphic = im;
        auto* d = im->gameObject()->AddComponent<Level_Button_Detail>();
        d->Level_Number = level;
        d->B = b;
        d->T = UiFactory::CreateText("T", im->transform(), "", 20, Color::White());
        d->T_Best = UiFactory::CreateText("Best", im->transform(), "", 20, Color::White());
        d->CG = im->gameObject()->AddComponent<CanvasGroup>();
        d->MMU = menu;
        panel->Buttons.push_back(d);
      }
      menu->LPS = panel;
    });
    engine.RunFrames(1);
  }
  void TearDown() override { MaximumLevelManager::MaxTotalLevels = savedTotal; }
  // Levels count from 1 and the list from 0. The argument must lie between 1 and 205, as there is
  // no range check.
  Level_Button_Detail* Tile(int level) { return panel->Buttons[static_cast<size_t>(level - 1)].get(); }
  bool HasEffect(int level) { return Tile(level)->transform()->Find("BestRecord") != nullptr; }

  Engine engine;
  GameObject* cam = nullptr;
  Main_Menu_UI* menu = nullptr;
  Level_Panel_Selection* panel = nullptr;
  int savedTotal = 0;
};

// A level is open up to one past the number played: with 12 played, level 13 is open and 14 is
// locked. With nothing stored, level 1 alone can be played.
TEST_F(MenuButtonsTest, LocksFollowLevelsPlayed) {
  EXPECT_EQ(panel->TotalButtons, 205);
  panel->UpdateButtonUI();
  EXPECT_FALSE(Tile(1)->isLocked());
  EXPECT_TRUE(Tile(2)->isLocked());
  EXPECT_EQ(Tile(2)->T->text, "");
  EXPECT_FALSE(Tile(2)->B->interactable);
  PlayerPrefs::SetInt("Levels_Played", 12);
  panel->UpdateButtonUI();
  for (int level = 1; level <= 13; ++level) EXPECT_FALSE(Tile(level)->isLocked()) << level;
  EXPECT_TRUE(Tile(14)->isLocked());
  EXPECT_EQ(Tile(13)->T->text, "13");
}

TEST_F(MenuButtonsTest, ButtonsBeyondTheTotalAreInvisibleAndDead) {
  MaximumLevelManager::MaxTotalLevels = 200;
  // With 205 played no button is locked, so the lowered total is the one reason for 201 to 205 to
  // be hidden.
  PlayerPrefs::SetInt("Levels_Played", 205);
  panel->UpdateButtonUI();
  EXPECT_FLOAT_EQ(Tile(200)->CG->alpha, 1.0f);
  EXPECT_TRUE(Tile(200)->B->IsInteractable());
  for (int level : {201, 205}) {
    EXPECT_FLOAT_EQ(Tile(level)->CG->alpha, 0.0f);
    EXPECT_FALSE(Tile(level)->B->IsInteractable());
  }
  // Calling the handler directly goes around the disabled button, so the handler itself has to
  // refuse the level.
  Tile(201)->OnClick();
  EXPECT_FALSE(PlayerPrefs::HasKey("Selected_Level"));
}

TEST_F(MenuButtonsTest, RecordTextsFollowTheMode) {
  PlayerPrefs::SetInt("Levels_Played", 3);
  // Record keys end in the level number. Level 3 gets no record, which shows the empty form in
  // both modes.
  PlayerPrefs::SetInt("Best_Shots_2", 7);
  PlayerPrefs::SetFloat("Best_Time_2", 75.4f);
  menu->SetFixedShotsMode(false);
  EXPECT_EQ(Tile(2)->T_Best->text, DynamicTranslation::TranslateTextOnIndex(191) + " : 07");
  EXPECT_EQ(Tile(3)->T_Best->text, "--");
  menu->SetTimeTrialMode(false);
  EXPECT_EQ(Tile(2)->T_Best->text, "01 : 15");
  EXPECT_EQ(Tile(3)->T_Best->text, "-- : -- : --");
}

TEST_F(MenuButtonsTest, RecordEffectOnlyInTheModeItWasSetIn) {
  PlayerPrefs::SetInt("Levels_Played", 5);
  PlayerPrefs::SetInt("IsBest_FixedShots_3", 1);
  // Entering the other mode must neither show the effect nor clear its flag, or the player would
  // miss it in the list where the record was set.
  menu->SetTimeTrialMode(true);
  EXPECT_FALSE(HasEffect(3));
  EXPECT_EQ(PlayerPrefs::GetInt("IsBest_FixedShots_3", 0), 1) << "kept for the fixed-shots list";
  menu->SetFixedShotsMode(false);
  EXPECT_TRUE(HasEffect(3));
  // Showing the effect uses up the flag, so it is not played again at a later refresh.
  EXPECT_EQ(PlayerPrefs::GetInt("IsBest_FixedShots_3", 0), 0);
  EXPECT_EQ(Tile(3)->transform()->Find("BestRecord")->localPosition, Vector3(0, -17, -23));
}

TEST_F(MenuButtonsTest, LockedButtonIgnoresClicks) {
  panel->UpdateButtonUI();
  Tile(4)->OnClick();
  EXPECT_FALSE(PlayerPrefs::HasKey("Selected_Level"));
  Tile(1)->OnClick();  // no loader in this test: the choice is still stored
  EXPECT_EQ(PlayerPrefs::GetInt("Selected_Level", 0), 1);
}

// The price is 750 coins: 749 opens the popup for too few coins, while exactly 750 is accepted and
// leaves 0. After that the stored purchase flag decides, and an empty wallet no longer matters.
TEST_F(MenuButtonsTest, TimeTrialPurchaseNeverTakesTheWalletBelowZero) {
  GameObject* buy = GameObject::Create("Buy");
  GameObject* poor = GameObject::Create("Poor");
  buy->SetActive(false);
  poor->SetActive(false);
  auto* tt = cam->AddComponent<TimeTrial_Purchase>();
  tt->MMU = menu;
  tt->PurchasePopup = buy;
  tt->NotEnoughCoinsPopup = poor;

  PlayerPrefs::SetInt("Credits", 749);
  tt->OnTimeTrialClicked();
  EXPECT_TRUE(poor->activeSelf());
  EXPECT_FALSE(buy->activeSelf());
  // Confirms without going through the popup, so the balance has to be checked in the confirmation
  // as well as when the popup is chosen.
  EXPECT_FALSE(menu->OnClickYES()) << "a direct confirm with too few coins is refused";
  EXPECT_EQ(PlayerPrefs::GetInt("Credits", 0), 749);
  EXPECT_EQ(PlayerPrefs::GetInt("TimeTrialPurchased", 0), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("GameMode", 0), 0);

  PlayerPrefs::SetInt("Credits", 750);
  tt->OnTimeTrialClicked();
  EXPECT_TRUE(buy->activeSelf());
  EXPECT_FALSE(poor->activeSelf());
  tt->OnBuyClicked();
  // The default of -1 tells a stored balance of 0 apart from a missing key.
  EXPECT_EQ(PlayerPrefs::GetInt("Credits", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("TimeTrialPurchased", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("GameMode", 0), 1);
  EXPECT_FALSE(buy->activeSelf());

  // Bought once: the button just switches the mode, whatever the wallet.
  menu->SetFixedShotsMode(false);
  tt->OnTimeTrialClicked();
  EXPECT_FALSE(buy->activeSelf());
  EXPECT_FALSE(poor->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("GameMode", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Credits", -1), 0);
}

// The balance is tested twice, on opening and on confirming. Opening succeeds with 800 coins, but
// at confirmation there are 100, so the purchase is refused, the balance stays at 100 and the
// other popup appears. Relying on the first test alone would take the wallet to -650.
TEST_F(MenuButtonsTest, WalletEmptiedWhilePopupOpenIsRefusedAtConfirm) {
  GameObject* buy = GameObject::Create("Buy");
  GameObject* poor = GameObject::Create("Poor");
  auto* tt = cam->AddComponent<TimeTrial_Purchase>();
  tt->MMU = menu;
  tt->PurchasePopup = buy;
  tt->NotEnoughCoinsPopup = poor;
  PlayerPrefs::SetInt("Credits", 800);
  tt->OnTimeTrialClicked();
  PlayerPrefs::SetInt("Credits", 100);  // spent elsewhere meanwhile
  tt->OnBuyClicked();
  EXPECT_EQ(PlayerPrefs::GetInt("Credits", -1), 100);
  EXPECT_TRUE(poor->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("TimeTrialPurchased", 0), 0);
}

}  // namespace
}  // namespace flowtest
