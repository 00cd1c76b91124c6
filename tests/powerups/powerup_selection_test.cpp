// The power-up popup's rules: which presses select, deselect or explain (the toast), the slots,
// buying one more from inside a level, and the start, countdown and expiry when the popup closes.
// Stocks and coins are set directly: the player gets them in the store or on the levels, which
// have their own tests.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/core.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"
#include "powerups/powerup_controller.h"
#include "powerups/powerup_jump_inuse.h"
#include "powerups/powerup_laser_inuse.h"
#include "powerups/powerup_selection.h"
#include "powerups/powerup_stop_inuse.h"
#include "services/extra_tracking.h"
#include "services/notification_manager_pp.h"
#include "store/purchase_powerups.h"

namespace game {
namespace {
using namespace qf;
using Powerups = PowerUp_Controller::Powerups;
namespace msg = powerup_messages;

// Rig shared by the popup tests: one controller, three selection buttons and three in-use parts
// wired together by hand, with no scene loaded. A press goes to a selection button, which claims a
// slot in the controller. Closing the popup through the controller starts the matching in-use
// part, and its expiry gives the slot back. Tests call these handlers directly, then run a frame
// where they need a state or label that is refreshed per frame.
class PowerupPopup : public ::testing::Test {
 public:
  void SetUp() override {
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt(kPowerUpInstructions, 1);  // the tips were seen on an earlier level
    BuildBatch([&] {
      GameObject* go = GameObject::Create("Powerups");
      pc = go->AddComponent<PowerUp_Controller>();
      et = go->AddComponent<Extra_Tracking>();
      GameObject* toast = GameObject::Create("Toast");
      nm = toast->AddComponent<NotificationManager_PP>();
      nm->Tex = GameObject::Create("Tex", toast->transform())->AddComponent<Text>();
      laser = GameObject::Create("Laser")->AddComponent<Powerup_Laser_Selection>();
      jump = GameObject::Create("Jump")->AddComponent<Powerup_Jump_Selection>();
      stop = GameObject::Create("Stop")->AddComponent<Powerup_Stop_Selection>();
      laser->ImRight = GameObject::Create("LaserTick", laser->transform());
      jump->ImRight = GameObject::Create("JumpTick", jump->transform());
      stop->ImRight = GameObject::Create("StopTick", stop->transform());
      stop->T_Counter = GameObject::Create("StopCount", stop->transform())->AddComponent<Text>();
      coins = GameObject::Create("PopupCoins");
      coins->SetActive(false);
      pc->PopupCoins = coins;
      GameObject* inUse = GameObject::Create("InUse");
      pli = inUse->AddComponent<Powerup_Laser_InUse>();
      pji = inUse->AddComponent<Powerup_Jump_InUse>();
      psi = inUse->AddComponent<Powerup_Stop_InUse>();
    });
    // The parts refer to each other in both directions, so these links can only be made once the
    // batch has created them all. A new kind needs its link to the controller, the toast and the
    // tracking here, as well as the pair between its selection and in-use parts.
    laser->PC = jump->PC = stop->PC = pc;
    laser->NM = jump->NM = stop->NM = nm;
    laser->ET = jump->ET = stop->ET = et;
    pc->PLI = pli;
    pc->PJI = pji;
    pc->PSI = psi;
    pli->PC = pji->PC = psi->PC = pc;
    pli->PLS = laser;
    pji->PJS = jump;
    psi->PJS = stop;
  }
  // Sets all three counts every time, so a kind passed as 0 is emptied rather than left as it was.
  void Stock(int lasers, int jumps, int stops) {
    PlayerPrefs::SetInt(kTotalLasers, lasers);
    PlayerPrefs::SetInt(kTotalJumps, jumps);
    PlayerPrefs::SetInt(kTotalStops, stops);
    engine.RunFrames(1);  // states follow on the next frame
  }
  // The text stays until something overwrites it, so a test that expects silence, or a particular
  // message, blanks it before the press.
  std::string Toast() const { return nm->Tex->text; }
  Engine engine;
  PowerUp_Controller* pc = nullptr;
  Extra_Tracking* et = nullptr;
  NotificationManager_PP* nm = nullptr;
  Powerup_Laser_Selection* laser = nullptr;
  Powerup_Jump_Selection* jump = nullptr;
  Powerup_Stop_Selection* stop = nullptr;
  Powerup_Laser_InUse* pli = nullptr;
  Powerup_Jump_InUse* pji = nullptr;
  Powerup_Stop_InUse* psi = nullptr;
  GameObject* coins = nullptr;
};

TEST_F(PowerupPopup, JumpAndStopExcludeEachOtherBeforeTheLimitOfTwo) {
  struct Case {
    const char* name;
    // The steps take the fixture as an argument instead of capturing buttons, because SetUp runs
    // again for each case and replaces the pointers. They must be read when the step is called.
    std::function<void(PowerupPopup&)> first;  // the kinds selected before
    std::function<void(PowerupPopup&)> press;
    const char* message;
    int slotsAfter;
  };
  // The first two cases fill both slots before the third press, yet expect the jump/stop message,
  // so that check has to come before the limit of two. In the third a slot is still free and the
  // press is refused all the same. The last shows that stop and laser go together: no message, and
  // the count rises from 1 to 2.
  const Case cases[] = {
      {"laser+jump, then stop", [](PowerupPopup& t) { t.laser->OnClickMe(); t.jump->OnClickMe(); },
       [](PowerupPopup& t) { t.stop->OnClickMe(); }, msg::kStopWithJump.english, 2},
      {"laser+stop, then jump", [](PowerupPopup& t) { t.laser->OnClickMe(); t.stop->OnClickMe(); },
       [](PowerupPopup& t) { t.jump->OnClickMe(); }, msg::kJumpWithStop.english, 2},
      {"jump, then stop", [](PowerupPopup& t) { t.jump->OnClickMe(); }, [](PowerupPopup& t) { t.stop->OnClickMe(); },
       msg::kStopWithJump.english, 1},
      {"stop, then laser", [](PowerupPopup& t) { t.stop->OnClickMe(); }, [](PowerupPopup& t) { t.laser->OnClickMe(); }, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest has already called this once before the body. Calling it again gives each case
    // new objects with empty slots; otherwise the selections of one case would carry into the
    // next.
    SetUp();
    Stock(1, 1, 1);
    c.first(*this);
    engine.RunFrames(1);
    nm->Tex->text = "";
    c.press(*this);
    EXPECT_EQ(Toast(), c.message);
    EXPECT_EQ(pc->CurrentActivePowerUps, c.slotsAfter);
    EXPECT_FALSE(pc->InSlot(Powerups::Jump) && pc->InSlot(Powerups::Stop));
  }
}

TEST_F(PowerupPopup, ASecondPressDeselectsAndFreesTheSlot) {
  Stock(1, 1, 0);
  laser->OnClickMe();
  jump->OnClickMe();
  engine.RunFrames(1);
  ASSERT_EQ(pc->PowerUp1, Powerups::Laser);
  ASSERT_EQ(pc->PowerUp2, Powerups::Jump);
  EXPECT_EQ(laser->LaserState, Powerup_Laser_Selection::Powerup_State::ReadyToUse);
  EXPECT_TRUE(laser->ImRight->activeSelf());
  laser->OnClickMe();
  engine.RunFrames(1);
  EXPECT_EQ(pc->CurrentActivePowerUps, 1);
  EXPECT_EQ(pc->PowerUp1, Powerups::Jump) << "the other kind moves to the first slot";
  EXPECT_EQ(pc->PowerUp2, Powerups::None);
  EXPECT_FALSE(laser->isSelected);
  EXPECT_FALSE(laser->ImRight->activeSelf());
  EXPECT_EQ(laser->LaserState, Powerup_Laser_Selection::Powerup_State::Ideal);
  // The freed slot takes the laser again.
  laser->OnClickMe();
  // No frame has run since the press, so the slot must be filled by the press itself and not by a
  // later update.
  EXPECT_EQ(pc->PowerUp2, Powerups::Laser);
  // Counts selections, not lasers spent: the laser was pressed three times, select, deselect,
  // select, which makes 2. Deselecting neither adds to the count nor takes from it.
  EXPECT_EQ(et->TtlLasersUsed, 2);
  EXPECT_EQ(et->TtlJumpsUsed, 1);
}

TEST_F(PowerupPopup, AnEmptyKindSaysSoAndTakesNoSlot) {
  Stock(0, 0, 0);
  const std::pair<std::function<void()>, const char*> presses[] = {
      {[&] { laser->OnClickMe(); }, msg::kLaserEmpty.english},
      {[&] { jump->OnClickMe(); }, msg::kJumpEmpty.english},
      {[&] { stop->OnClickMe(); }, msg::kStopEmpty.english},
  };
  for (auto& [press, message] : presses) {
    nm->Tex->text = "";
    press();
    EXPECT_EQ(Toast(), message);
    EXPECT_EQ(pc->CurrentActivePowerUps, 0);
    // No frame runs in this loop, so the toast must be set moving by the press itself.
    EXPECT_EQ(nm->NS, NotificationManager_PP::NotificationState::GoUp);
  }
}

TEST_F(PowerupPopup, ClosingStartsTheSelectedKindsAndTakesOneEachOnce) {
  Stock(2, 1, 3);
  laser->OnClickMe();
  jump->OnClickMe();
  pc->OnPopup_Enabled();
  pc->OnPopup_Disabled();
  // The default of -1 keeps a key that was never written apart from a stored 0, which matters for
  // the jumps on the next line.
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalLasers, -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalJumps, -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalStops, -1), 3) << "not selected, not used";
  EXPECT_TRUE(pli->isActive && laser->isActive && !laser->isSelected);
  EXPECT_TRUE(pji->isActive && jump->isActive);
  EXPECT_FALSE(psi->isActive);
  // The full time is still there because no frame has run since the popup closed.
  EXPECT_FLOAT_EQ(pji->T, static_cast<float>(jump->MaxTime));
  // Opening and closing again while they run takes nothing more.
  pc->OnPopup_Enabled();
  pc->OnPopup_Disabled();
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalLasers, -1), 1);
  engine.RunFrames(1);
  EXPECT_EQ(jump->JumpState, Powerup_Jump_Selection::Powerup_State::Active);
  nm->Tex->text = "";
  // Both kinds are running here, but the stocks differ: the only jump was taken, leaving 0, while
  // one laser of the two remains.
  jump->OnClickMe();
  EXPECT_EQ(Toast(), msg::kJumpEmpty.english) << "a running jump reads as empty";
  nm->Tex->text = "";
  laser->OnClickMe();
  EXPECT_EQ(Toast(), "") << "a running laser ignores the press";
}

TEST_F(PowerupPopup, TheOpenPopupHoldsTheTimeAndExpiryFreesTheSlot) {
  Stock(0, 1, 0);
  jump->MaxTime = 2;
  jump->OnClickMe();
  pc->OnPopup_Disabled();
  engine.RunSeconds(0.5f);
  float left = pji->T;
  // The tolerance allows for time advancing in whole frames: 2 s less about 0.5 s.
  EXPECT_NEAR(left, 1.5f, 0.05f);
  pc->OnPopup_Enabled();
  engine.RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(pji->T, left) << "the open popup holds a running power-up";
  pc->OnPopup_Disabled();
  // Longer than the 1.5 s or so left, with a margin of about 0.2 s, so the jump runs out within
  // this stretch.
  engine.RunSeconds(1.7f);
  EXPECT_FALSE(pji->isActive);
  EXPECT_FALSE(jump->isActive);
  EXPECT_EQ(pc->CurrentActivePowerUps, 0);
  engine.RunFrames(1);
  // Empty and not Ideal, since the one jump in stock was taken when the popup closed.
  EXPECT_EQ(jump->JumpState, Powerup_Jump_Selection::Powerup_State::Empty);
}

TEST_F(PowerupPopup, BuyingFromThePopupAtTheExactPriceAndOneCoinShort) {
  Stock(0, 0, 0);
  PurchasePowerups* button = nullptr;
  BuildBatch([&] {
    GameObject* go = GameObject::Create("Buy");
    button = go->AddComponent<PurchasePowerups>();
    button->CG = go->AddComponent<CanvasGroup>();
  });
  button->PLS = laser;
  button->PJS = jump;
  button->PSS = stop;
  button->PowerUp = button->DefaultPowerup = Powerups::Stop;
  stop->Price = 120;

  PlayerPrefs::SetInt(kCredits, 119);
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(button->CG->alpha, 0.6f);
  // The dimmed button still answers a press: being short of coins leads to the coins popup and
  // leaves both coins and stock alone.
  button->OnClickMe();
  EXPECT_TRUE(coins->activeSelf()) << "one coin short: the coins popup";
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, -1), 119);
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalStops, -1), 0);

  // Closed by hand, so that the check after the purchase shows the purchase did not open it.
  coins->SetActive(false);
  PlayerPrefs::SetInt(kCredits, 120);
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(button->CG->alpha, 1.0f);
  button->OnClickMe();
  EXPECT_FALSE(coins->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalStops, -1), 1);
  // Read before any frame runs, so the purchase has to update the selection's own count as well as
  // the stored one.
  EXPECT_EQ(stop->TotalStops, 1) << "counted at once";
  button->OnClickMe();
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, -1), 0) << "never below zero";
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalStops, -1), 1);
  engine.RunFrames(1);
  EXPECT_EQ(stop->StopState, Powerup_Stop_Selection::Powerup_State::Ideal);
  EXPECT_EQ(stop->T_Counter->text, "1");

  button->MakeItDisable();
  engine.RunFrames(1);
  EXPECT_FALSE(button->CG->interactable);
  button->SetBackToDefault();
  engine.RunFrames(1);
  // The player has 0 coins here, so interactable does not depend on being able to pay; only the
  // alpha showed that above.
  EXPECT_TRUE(button->CG->interactable);
}

// The toasts' table entries hold their English wording: entries added elsewhere in the tables
// must not shift them.
TEST(PowerupMessages, TheEnglishTableHoldsEachMessageAtItsEntry) {
  std::ifstream in(Application::assetDir() + "/lang/english.json");
  ASSERT_TRUE(in);
  nlohmann::json table = nlohmann::json::parse(in);
  const auto& texts = table.at("texts");
  for (const msg::Message& m : {msg::kLaserEmpty, msg::kJumpEmpty, msg::kStopEmpty, msg::kMaxActivated, msg::kMaxSelected,
                                msg::kJumpWithStop, msg::kStopWithJump}) {
    // Must stay ahead of the lookup: indexing a const JSON array past its end is undefined
    // behaviour, so a table that is too short has to stop the test here.
    ASSERT_LT(m.textId, static_cast<int>(texts.size()));
    EXPECT_EQ(texts[m.textId].get<std::string>(), m.english);
  }
}

}  // namespace
}  // namespace game
