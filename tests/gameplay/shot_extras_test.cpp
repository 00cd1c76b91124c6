// The small extras around the shot: shots bought with coins, the glow that points at them while
// shots run low, and the developer toggle's gestures.
#include <gtest/gtest.h>

#include "flow/shine_script.h"
#include "gameplay/extra_shots_button.h"
#include "gameplay/more_shots_glow.h"
#include "gameplay/time_trial_test.h"
#include "platform/input/input_system.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/canvas_group.h"
#include "playerdata/player_keys.h"
#include "tests/gameplay/shot_rig.h"

namespace game {
namespace {
using namespace qf;
using game::testing::ShotRig;

// Checks helpers that sit beside the shot controls. The shop button and the glow are placed in a
// running ShotRig and pointed at its level manager; each test sets coins or Shots_Left there and
// looks at how the component reacts. The developer toggle needs no course, so it runs on a bare
// engine with simulated touches and keys, where frames must pass between events for each change to
// be seen.
TEST(ExtraShotsButton, BuysOnlyWithEnoughCoins) {
  struct Case {
    int coins;
    bool buys;
  };
  // The two amounts sit on either side of the cost of 100: one coin short, and exactly enough.
  for (Case c : {Case{99, false}, Case{100, true}}) {
    SCOPED_TRACE(c.coins);
    ShotRig rig;
    PlayerPrefs::SetInt(kCredits, c.coins);  // coins earned on earlier levels
    GameObject* popup = GameObject::Create("Popup");
    auto* b = GameObject::Create("Buy", popup->transform())->AddComponent<ExtraShotsButton>();
    b->Cost = 100;
    b->RewardShots = 3;
    b->UM = rig.um;
    b->CG = b->gameObject()->AddComponent<CanvasGroup>();
    b->Popup = popup;
    // The wallet is read again at intervals, so the wait must be longer than the half second
    // between two refreshes.
    rig.engine.RunSeconds(0.6f);
    EXPECT_EQ(b->CG->interactable, c.buys) << "refreshed within half a second";
    EXPECT_FLOAT_EQ(b->CG->alpha, c.buys ? 1.0f : 0.6f);
    int shots = rig.um->Shots_Left;
    // Called even when the button is greyed out, so the purchase has to check the coins itself and
    // not rely on the button's state.
    b->OnBuyExtraShots();
    EXPECT_EQ(rig.um->Shots_Left, shots + (c.buys ? 3 : 0));
    EXPECT_EQ(PlayerPrefs::GetInt(kCredits, -1), c.buys ? 0 : c.coins);
    // The popup closes after a purchase and stays open when the coins are short.
    EXPECT_EQ(popup->activeSelf(), !c.buys);
    EXPECT_FALSE(b->CG->interactable) << "the wallet is short now in both cases";
  }
}

TEST(ExtraShotsButton, NothingForALevelThatIsOver) {
  ShotRig rig;
  PlayerPrefs::SetInt(kCredits, 300);  // coins earned on earlier levels
  auto* b = GameObject::Create("Buy")->AddComponent<ExtraShotsButton>();
  b->UM = rig.um;
  rig.um->Shots_Left = 0;
  // The level is failed before the purchase, so coins in the wallet must buy nothing.
  rig.um->Open_Panel_Level_Failed(1, true);
  b->OnBuyExtraShots();
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 300);
  EXPECT_EQ(rig.um->Shots_Left, 0);
}

TEST(MoreShotsGlow, ShinesFromMinShotsDownToOne) {
  ShotRig rig;
  GameObject* button = GameObject::Create("Button");
  auto* ss = button->AddComponent<ShineScript>();
  auto* glow = button->AddComponent<MoreShotsGlow>();
  glow->SS = ss;
  glow->UM = rig.um;
  glow->MinShots = 3;
  // Runs down past both ends of the range: 4 is above MinShots, and at 0 there is no shot left to
  // warn about.
  for (int shots : {4, 3, 2, 1, 0}) {
    rig.um->Shots_Left = shots;
    rig.engine.RunFrames(1);
    EXPECT_EQ(ss->enabled(), shots >= 1 && shots <= 3) << shots << " shots left";
  }
}

TEST(DeveloperToggle, OncePerThreeFingerGestureOrBackspace) {
  Engine engine;
  auto* input = engine.AddSystem<InputSystem>();
  GameObject* obj = GameObject::Create("DevPanel");
  auto* t = GameObject::Create("Toggle")->AddComponent<TimeTrial_Test>();
  t->Obj = obj;
  engine.RunFrames(2);
  EXPECT_FALSE(obj->activeSelf()) << "hidden at start";
  for (int f : {1, 2, 3}) input->SimulateTouchBegin(f, {100.0f * f, 300});
  // The fingers stay down for ten frames. A toggle on each frame would flip the panel an even
  // number of times and leave it hidden.
  engine.RunFrames(10);
  EXPECT_TRUE(obj->activeSelf()) << "three fingers show it, once";
  input->SimulateTouchEnd(3);
  // These frames let the toggle see two fingers; without them the lift and the new touch could
  // pass as one unbroken gesture.
  engine.RunFrames(2);
  input->SimulateTouchBegin(3, {300, 300});
  engine.RunFrames(5);
  EXPECT_FALSE(obj->activeSelf()) << "lifting a finger and putting it back toggles again";
  // All fingers are lifted before the key is tried, so the next change can come from Backspace
  // alone.
  for (int f : {1, 2, 3}) input->SimulateTouchEnd(f);
  engine.RunFrames(2);
  input->SimulateKey(KeyCode::Backspace, true);
  engine.RunFrames(3);
  EXPECT_FALSE(obj->activeSelf()) << "holding Backspace does nothing yet";
  input->SimulateKey(KeyCode::Backspace, false);
  engine.RunFrames(3);
  EXPECT_TRUE(obj->activeSelf()) << "letting go of Backspace toggles";
}

}  // namespace
}  // namespace game
