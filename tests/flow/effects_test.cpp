// Interface effects: turning points of the colour pulse, the floating text's restart and stop,
// the shine on a rewarded button, the fade-outs and the coin counter.
#include <gtest/gtest.h>

#include "flow/blink_image.h"
#include "flow/fade_out_canvas_group.h"
#include "flow/fade_out_overlay.h"
#include "flow/ring_animation.h"
#include "flow/shine_script.h"
#include "flow/show_coins.h"
#include "flow/text_animation.h"
#include "tests/flow/flow_fixture.h"

namespace flowtest {
namespace {

// Checks small interface effects by building each one on a shared canvas, stepping the engine and
// reading colour, scale, position or activity afterwards. Each test creates its own objects and
// fills in their references inside a batch where the effect needs them at start-up. Timed checks
// use a margin around the expected moment, because effects move in whole frames.
class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::UseMemoryStore(); }
  Engine engine;
  // Members are initialised in the order they are declared, so this has to stay below the engine
  // to be created after it.
  Canvas* canvas = UiFactory::CreateCanvas("Effects");
};

TEST_F(EffectsTest, PulseTurnsJustShortOfEachOpacity) {
  Image* im = UiFactory::CreateImage("Pulse", canvas->transform(), nullptr, Color::White());
  Blink_Image* blink = nullptr;
  BuildBatch([&] {
    blink = im->gameObject()->AddComponent<Blink_Image>();
    blink->Max_Col = {1, 1, 1, 1};
    blink->Min_Col = {1, 1, 1, 0.2f};
    blink->Col_Blank = {1, 1, 1, 0.5f};
    blink->Speed = 2.0f;
  });
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(im->color.a, 0.5f) << "blank until started";
  blink->Start_Blink();
  EXPECT_FLOAT_EQ(im->color.a, 0.2f);
  // Negative values mean that the turn has not been seen; if one never comes, the range checks
  // after the loop fail.
  float turnedDownAt = -1, turnedUpAt = -1;
  int dir = 0;
  // Comparing the direction with that of the previous frame catches the very frame of each turn.
  // The limit of 2000 frames stops the test from hanging if the pulse does not turn.
  for (int i = 0; i < 2000 && turnedUpAt < 0; ++i) {
    engine.RunFrames(1);
    if (dir == 0 && blink->Dir == 1) turnedDownAt = im->color.a;
    if (dir == 1 && blink->Dir == 0) turnedUpAt = im->color.a;
    dir = blink->Dir;
  }
  // The pulse turns within 0.05 of each end: from 1 - 0.05 = 0.95 on the way up and from 0.2 +
  // 0.05 = 0.25 on the way down. The second bound in each pair allows for the step of a single
  // frame.
  EXPECT_GE(turnedDownAt, 0.95f);
  EXPECT_LT(turnedDownAt, 0.97f);
  EXPECT_LE(turnedUpAt, 0.25f);
  EXPECT_GT(turnedUpAt, 0.23f);
  blink->Stop_Blink();
  EXPECT_FLOAT_EQ(im->color.a, 0.5f);
}

TEST_F(EffectsTest, FloatingTextRestartsButTheFirstTimerStillEndsIt) {
  Text* t = UiFactory::CreateText("Float", canvas->transform(), "", 20, Color::White());
  t->rectTransform()->anchoredPosition = {10, 20};
  TextAnimation* anim = nullptr;
  BuildBatch([&] {
    anim = t->gameObject()->AddComponent<TextAnimation>();
    anim->T = t;
    anim->CG = t->gameObject()->AddComponent<CanvasGroup>();
    anim->SpeedUp = 50.0f;
    anim->SpeedFade = 0.1f;
  });
  engine.RunFrames(1);
  anim->StartAnimationNow("+5");
  engine.RunSeconds(2.0f);
  // Two seconds at 50 units per second add about 100 to the starting 20, so the text is near 120
  // by now.
  EXPECT_GT(t->rectTransform()->anchoredPosition.y, 100.0f);
  anim->StartAnimationNow("+10");
  EXPECT_EQ(t->text, "+10");
  EXPECT_FLOAT_EQ(t->rectTransform()->anchoredPosition.y, 20.0f) << "restarts from its origin";
  // The second run is just 2.1 s old here. It ends anyway, because restarting does not cancel the
  // timer set by the first start.
  engine.RunSeconds(2.1f);  // 4.1 s after the first start
  EXPECT_FALSE(anim->StartAnimation);
  EXPECT_FLOAT_EQ(t->rectTransform()->anchoredPosition.y, 20.0f);
  EXPECT_FLOAT_EQ(anim->CG->alpha, 0.0f);
}

TEST_F(EffectsTest, ShineOnARewardedButtonWaitsForItsOwner) {
  RectTransform* left = UiFactory::CreateRect("L", canvas->transform());
  RectTransform* right = UiFactory::CreateRect("R", canvas->transform());
  RectTransform* shine = UiFactory::CreateRect("Shine", canvas->transform());
  left->anchoredPosition = {-100, 0};
  right->anchoredPosition = {100, 0};
  ShineScript* s = nullptr;
  BuildBatch([&] {
    s = shine->gameObject()->AddComponent<ShineScript>();
    s->PosLeft = left;
    s->PosRight = right;
    s->ImShine = shine;
    // With this flag the shine stays at the left marker until its owner enables it, which the idle
    // second below confirms.
    s->IsRewardedButton = true;
  });
  engine.RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(shine->anchoredPosition.x, -100.0f);
  s->SetEnabled(true);
  engine.RunSeconds(0.5f);
  EXPECT_GT(shine->anchoredPosition.x, -100.0f);
  s->SetEnabled(false);
  EXPECT_FLOAT_EQ(shine->anchoredPosition.x, -100.0f) << "back to the left when switched off";
}

TEST_F(EffectsTest, FadeOutsEndInactiveAndTheOverlayIsReadyAgain) {
  RectTransform* panel = UiFactory::CreateRect("Panel", canvas->transform());
  Image* overlay = UiFactory::CreateImage("Overlay", canvas->transform(), nullptr, Color::Black());
  FadeOutCanvasGroup* fade = nullptr;
  FadeOutOverlay* over = nullptr;
  BuildBatch([&] {
    fade = panel->gameObject()->AddComponent<FadeOutCanvasGroup>();
    fade->CG = panel->gameObject()->AddComponent<CanvasGroup>();
    fade->Speed = 1.0f;
    over = overlay->gameObject()->AddComponent<FadeOutOverlay>();
    over->Im = overlay;
  });
  engine.RunFrames(1);
  fade->DisableNow();
  over->DisableNow();
  EXPECT_FALSE(fade->CG->interactable);
  // At a speed of 1 the group loses about all its opacity in one second; the tolerance of 0.05
  // covers frame rounding.
  engine.RunSeconds(1.0f);
  EXPECT_NEAR(fade->CG->alpha, 0.0f, 0.05f);
  EXPECT_LT(overlay->color.a, 0.5f);
  // At 2.1 s the panel is already inactive while the overlay is still active, so the two effects
  // do not share one duration.
  engine.RunSeconds(1.1f);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
  engine.RunSeconds(1.5f);
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  // The overlay puts its colour and flag back when it ends, so it can be activated and faded again
  // without any set-up.
  EXPECT_EQ(overlay->color, Color::Black());
  EXPECT_FALSE(over->IsOver);
}

TEST_F(EffectsTest, CoinCounterFollowsTheWallet) {
  Text* t = UiFactory::CreateText("Coins", canvas->transform(), "", 20, Color::White());
  ShowCoins* coins = t->gameObject()->AddComponent<ShowCoins>();
  coins->TCredits = t;
  engine.RunFrames(1);
  EXPECT_EQ(t->text, "0");
  PlayerPrefs::SetInt("Credits", 1250);
  // The counter reads the store by itself each frame; whoever changes the balance does not have to
  // notify it.
  engine.RunFrames(1);
  EXPECT_EQ(t->text, "1250");
  EXPECT_EQ(coins->TotalCoins, 1250);
}

TEST_F(EffectsTest, RingPulsesFromItsDefaultAndSitsOnTheControlSide) {
  Image* ring = UiFactory::CreateImage("Ring", canvas->transform(), nullptr, Color(1, 1, 1, 0.8f));
  RectTransform* left = UiFactory::CreateRect("Left", canvas->transform());
  RectTransform* right = UiFactory::CreateRect("Right", canvas->transform());
  left->Place({0, 0}, {150, 150}, {10, 10});
  right->Place({1, 0}, {-150, 150}, {10, 10});
  // Stored before the ring is added, because the ring picks its side during start-up.
  PlayerPrefs::SetInt("ControlSide", 1);
  Ring_Animation* anim = nullptr;
  BuildBatch([&] {
    anim = ring->gameObject()->AddComponent<Ring_Animation>();
    anim->Im = ring;
    anim->MainObj = ring->transform();
    anim->PosLeft = left->transform();
    anim->PosRight = right->transform();
    anim->LifeSpan = 1.0f;
    anim->MaxScale = 2.0f;
    anim->SpeedScale = 1.0f;
  });
  // No frame has run yet, so the side was chosen when the batch closed, with the references
  // assigned inside it already in place.
  EXPECT_EQ(ring->rectTransform()->anchoredPosition, Vector2(-150, 150));
  engine.RunSeconds(0.5f);
  float mid = ring->transform()->localScale.x;
  // Growing from 1 at a speed of 1 per second, the scale reaches 1 + 0.5 = 1.5 after half a
  // second.
  EXPECT_NEAR(mid, 1.5f, 0.05f);
  EXPECT_LT(ring->color.a, 0.8f);
  // The total of 1.05 s is just past the life span of 1 s, so the ring has started again near its
  // first scale and is smaller than at the middle of the pulse.
  engine.RunSeconds(0.55f);  // reset after LifeSpan
  EXPECT_LT(ring->transform()->localScale.x, mid);
  PlayerPrefs::SetInt("ControlSide", 0);
  // A changed side takes effect when SetSides is called: 0 selects the left marker and 1 the
  // right.
  anim->SetSides();
  EXPECT_EQ(ring->rectTransform()->anchoredPosition, Vector2(150, 150));
}

}  // namespace
}  // namespace flowtest
