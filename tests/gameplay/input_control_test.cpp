// Shot control: readouts, strikes and shot counting, the end of a level by shots, the extra-shots
// offer, aiming with buttons and swipes, and the time-trial clock.
#include <gtest/gtest.h>

#include "gameplay/end_trigger.h"
#include "tests/gameplay/shot_rig.h"
#include "tests/support/fake_rewarded_ad.h"

namespace game::testing {
namespace {
using namespace qf;

// Drives Input_Control through ShotRig and checks what reaches the readouts, the ball, the aim
// pivot and the level manager. A strike goes from the slider to On_Shoot_Click, which raises
// Do_Check; once the ball rests and the flag clears, the shot count, the offer and the level's
// outcome can be read. The aiming tests set button flags or swipe positions and then run frames,
// because the turn happens over frames. Most cases build a rig of their own, since mode, level and
// input type are stored before the scene is created.
TEST(InputControlReadout, PercentagesOfTheCurve) {
  struct Case {
    float value;
    const char* shown;
  } cases[] = {{0.0f, "00"}, {0.05f, "05"}, {0.42f, "42"}, {1.0f, "100"}};
  ShotRig rig;
  for (const Case& c : cases) {
    // A straight line from 0 to 1 makes the curve return the slider value itself, so 0.42 has to
    // read "42".
    rig.ic->PowerCurve = ResponseCurve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(rig.ic->PowerReadout(c.value), c.shown) << c.value;
    // One slider moves, yet both readouts must follow it.
    rig.right->SetValue(c.value);
    rig.engine.RunFrames(1);
    EXPECT_EQ(rig.readLeft->text, c.shown);
    EXPECT_EQ(rig.readRight->text, c.shown);
  }
}

TEST(InputControlStrike, CountsShotsOnlyInSinglePlayerFixedShots) {
  struct Case {
    int gameType, gameMode;
    bool counted;
  } cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}, {1, 1, false}};
  for (const Case& c : cases) {
    RigOptions o;
    o.gameType = c.gameType;
    o.gameMode = c.gameMode;
    ShotRig rig(o);
    // With the rig's defaults a fixed-shots level starts at 5 - 1 = 4, so one counted strike
    // leaves 3 and the level stays open.
    int before = rig.um->Shots_Left;
    ASSERT_TRUE(rig.StrikeAndWait(0.0f, 0.3f));
    EXPECT_EQ(rig.um->Shots_Left, c.counted ? before - 1 : before) << c.gameType << "/" << c.gameMode;
    EXPECT_EQ(rig.um->ShotsRequired, c.counted ? 1 : 0);
    // Yaw 0 sends the ball along +z from z = 0. This guards against an uncounted case passing
    // because nothing was struck.
    EXPECT_GT(rig.ball->transform()->position().z, 0.3f) << "the ball was struck";
    EXPECT_FALSE(rig.ic->IsCompleted) << "uncounted shots never run out";
  }
}

TEST(InputControlStrike, WeakPowerAndMovingBallDoNotStrike) {
  ShotRig rig;
  int before = rig.um->Shots_Left;
  // At this power the strike is refused: Do_Check stays false and no shot is spent.
  rig.Strike(0.0f, 0.05f);
  EXPECT_FALSE(rig.ic->Do_Check);
  EXPECT_EQ(rig.um->Shots_Left, before);
  rig.engine.RunFrames(2);
  EXPECT_TRUE(rig.left->interactable) << "sliders come back while the ball still rests";

  rig.Strike(0.0f, 0.5f);
  ASSERT_TRUE(rig.ic->Do_Check);
  rig.engine.RunFrames(3);
  ASSERT_FALSE(rig.rb->IsSleeping());
  // Pressed directly and not through Strike, so the aim and slider stay as they were and the
  // rolling ball is the reason for the refusal.
  rig.ic->On_Shoot_Click();
  EXPECT_EQ(rig.um->Shots_Left, before - 1) << "a second strike while the ball rolls is ignored";
}

TEST(InputControlLevelEnd, BudgetOfOneFailsAtTheFirstRest) {
  RigOptions o;
  o.maxHits = 2;  // one shot
  ShotRig rig(o);
  ASSERT_EQ(rig.um->Shots_Left, 1);
  // The wait ends when Do_Check clears, which is when the rested shot has been judged, so the
  // outcome can be read straight away.
  ASSERT_TRUE(rig.StrikeAndWait(0.0f, 0.3f));
  EXPECT_TRUE(rig.ic->IsCompleted);
  EXPECT_EQ(rig.um->ScreenType, UI_Manager::Screen_Type::LevelFail);
}

TEST(InputControlLevelEnd, LastShotCanStillHole) {
  RigOptions o;
  o.maxHits = 2;
  // A cup trigger on the ball's line.
  ShotRig rig(o, [] {
    GameObject* cup = GameObject::Create("End_Trigger");
    // The box is 0.4 deep, so it covers z = 1.3 to 1.7 on the line of a yaw 0 strike.
    cup->transform()->SetPosition({0.0f, 0.1f, 1.5f});
    auto* box = cup->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1.0f, 0.4f, 0.4f};
    cup->AddComponent<End_Trigger>();
  });
  ASSERT_EQ(rig.um->Shots_Left, 1);
  rig.Strike(0.0f, 0.45f);
  rig.engine.RunUntil([&] { return rig.ic->IsCompleted; }, 10.0f);
  // The extra second gives a late "out of shots" verdict the chance to replace the win; the screen
  // must still be LevelComplete.
  rig.engine.RunSeconds(1.0f);
  EXPECT_EQ(rig.um->ScreenType, UI_Manager::Screen_Type::LevelComplete);
  EXPECT_EQ(rig.um->Shots_Left, 0);
}

TEST(InputControlExtraShots, OfferedOnlyAtTwoShotsWithAVideoInSinglePlayer) {
  // shotsBefore is the count before the strike. A fixed-shots strike takes one, so 3 becomes the 2
  // at which the offer appears. A match strike takes none, so its row starts at 2 and the game
  // type alone keeps the offer hidden.
  struct Case {
    const char* what;
    int gameType;
    bool video;
    int shotsBefore;
    bool continued;
    bool shown;
  } cases[] = {
      {"two left, video ready", 0, true, 3, false, true},
      {"no video", 0, false, 3, false, false},
      {"three left", 0, true, 4, false, false},
      {"one left", 0, true, 2, false, false},
      {"after a continue", 0, true, 3, true, false},
      {"match", 1, true, 2, false, false},
  };
  for (const Case& c : cases) {
    RigOptions o;
    o.gameType = c.gameType;
    ShotRig rig(o);
    // Replaces the level's own budget, so each row reaches its count with a single strike.
    rig.um->Shots_Left = c.shotsBefore;
    rig.ic->ContinueAfterFail = c.continued;
    if (c.video) {
      auto ad = std::make_shared<qf::testing::FakeRewardedAdNetwork::Ad>();
      // The fake ad is marked loaded by hand; the "no video" row leaves the rig without one.
      ad->loaded = true;
      rig.ads->rewardBasedVideo_Overall = ad;
    }
    ASSERT_TRUE(rig.StrikeAndWait(0.0f, 0.3f)) << c.what;
    EXPECT_EQ(rig.offer->activeSelf(), c.shown) << c.what;
  }
}

TEST(InputControlAim, ButtonsUpWinsOverDownAndRightOverLeft) {
  ShotRig rig;
  rig.engine.RunSeconds(0.6f);  // past the pivot's opening tilt
  float yaw0 = rig.pivot->eulerAngles().y;
  float pitch0 = rig.pivot->eulerAngles().x;
  // Opposite buttons are held together, so the signs of the two turns show which one wins.
  rig.ic->isUp = rig.ic->isDown = true;
  rig.ic->isRight = rig.ic->isLeft = true;
  rig.engine.RunSeconds(0.25f);
  Vector3 e = rig.pivot->eulerAngles();
  // DeltaAngle gives the signed shortest turn, so an angle that wraps past 360 still compares
  // correctly: from 350 to 10 it returns 20, not -340.
  EXPECT_GT(Mathf::DeltaAngle(pitch0, e.x), 1.0f) << "tilted up";
  EXPECT_GT(Mathf::DeltaAngle(yaw0, e.y), 1.0f) << "turned right";
  // Long enough to reach the 20 degree limit set by the rig, so the pitch must stop there and not
  // run on.
  rig.engine.RunSeconds(2.0f);
  EXPECT_NEAR(Mathf::DeltaAngle(0.0f, rig.pivot->eulerAngles().x), rig.ic->UpAngle, 0.01f) << "held at the limit";
}

// A short tap on a turn button lines the shot up finely whatever the frame rate; holding it
// speeds the turn up to the full sensitivity.
TEST(InputControlAim, TurnButtonTapIsFineAndHoldingAccelerates) {
  struct Case {
    float frameTime;
    int frames;  // frames the button stays down
    float minTurn, maxTurn;
  };
  const Case cases[] = {
      {1.0f / 60.0f, 1, 0.5f, 1.0f},   // a tap at 60 frames per second
      {1.0f / 8.0f, 1, 0.5f, 1.0f},    // the same tap on a slow machine
      {1.0f / 60.0f, 120, 40.0f, 100.0f},  // held for two seconds
  };
  for (const Case& c : cases) {
    ShotRig rig;
    rig.engine.RunSeconds(0.6f);  // past the pivot's opening tilt
    // Changed after the opening tilt, so each frame rate starts its tap from the same pose.
    rig.engine.headlessFrameTime = c.frameTime;
    for (float dir : {1.0f, -1.0f}) {
      float yaw0 = rig.pivot->eulerAngles().y;
      dir > 0 ? rig.ic->RightPressed() : rig.ic->LeftPressed();
      rig.engine.RunFrames(c.frames);
      dir > 0 ? rig.ic->RightReleased() : rig.ic->LeftReleased();
      // Two frames after the release catch any turn that continues once the button is up.
      rig.engine.RunFrames(2);
      // Multiplying by the direction makes a correct turn positive both ways: a left turn from 0
      // to 359.2 is -0.8, times -1 gives 0.8.
      float turned = dir * Mathf::DeltaAngle(yaw0, rig.pivot->eulerAngles().y);
      EXPECT_GE(turned, c.minTurn) << c.frameTime << " s frames, " << c.frames << " frames, direction " << dir;
      EXPECT_LE(turned, c.maxTurn) << c.frameTime << " s frames, " << c.frames << " frames, direction " << dir;
    }
  }
}

TEST(InputControlAim, RightwardSwipeIsCappedLeftwardIsNot) {
  RigOptions o;
  o.inputType = 1;
  ShotRig rig(o);
  rig.ic->SwipeDistanceHMax = 1.0f;
  for (float dx : {5.0f, -5.0f}) {
    rig.ic->TouchAreaIn();
    ASSERT_TRUE(rig.ic->isSwipeArea);
    // The finger position is written by hand relative to the swipe's start, so TouchAreaIn has to
    // come first.
    rig.ic->SwipeCurrentPos = rig.ic->SwipeStartPos + Vector3(dx, 0, 0);
    float yaw0 = rig.pivot->eulerAngles().y;
    rig.engine.RunFrames(1);
    if (dx > 0) {
      EXPECT_FLOAT_EQ(rig.ic->SwipeDistanceH, 1.0f);
      EXPECT_GT(Mathf::DeltaAngle(yaw0, rig.pivot->eulerAngles().y), 0.0f);
    } else {
      // The limit works from above alone: with a maximum of 1, a swipe of 5 becomes 1 while -5
      // stays -5.
      EXPECT_FLOAT_EQ(rig.ic->SwipeDistanceH, -5.0f);
      EXPECT_LT(Mathf::DeltaAngle(yaw0, rig.pivot->eulerAngles().y), 0.0f);
    }
    // Closes this swipe so that the leftward one begins as a new gesture.
    rig.ic->TouchAreaOut();
  }
}

TEST(InputControlAim, TiltControlsOnlyFromLevelThree) {
  for (int level : {1, 2, 3}) {
    RigOptions o;
    o.level = level;
    // A new rig for each level, because the level number is stored before the components are
    // created.
    ShotRig rig(o);
    EXPECT_EQ(rig.buttonsV->activeSelf(), level > 2) << level;
    EXPECT_TRUE(rig.buttonsH->activeSelf());
    EXPECT_EQ(rig.ic->IsAllowedVerticalSwipe, level > 2);
  }
  // A vertical swipe on level 2 leaves the pitch alone.
  RigOptions o;
  o.level = 2;
  o.inputType = 1;
  ShotRig rig(o);
  rig.engine.RunSeconds(0.6f);
  float pitch0 = rig.pivot->eulerAngles().x;
  rig.ic->TouchAreaIn();
  // Three units upward for ten frames would be ample to change the pitch if vertical swipes were
  // allowed on this level.
  rig.ic->SwipeCurrentPos = rig.ic->SwipeStartPos + Vector3(0, 3, 0);
  rig.engine.RunFrames(10);
  EXPECT_NEAR(Mathf::DeltaAngle(pitch0, rig.pivot->eulerAngles().x), 0.0f, 1e-3f);
}

TEST(InputControlClock, TimeTrialStartsWithTheFirstInputNotAtLoadNorDuringATip) {
  RigOptions o;
  o.gameMode = 1;
  o.level = 5;
  o.maxTime = 60;
  ShotRig rig(o);
  // A full second with no input; a clock started by loading would already read about 59.
  rig.engine.RunSeconds(1.0f);
  EXPECT_FALSE(rig.um->StartTime);
  EXPECT_FLOAT_EQ(rig.um->T_Remaining, 60.0f) << "level 5 gets exactly Max_Time, and it has not run";

  rig.im->isInstructionShowing = true;
  rig.ic->RightReleased();
  rig.ic->SwapZoom();
  EXPECT_FALSE(rig.um->StartTime) << "no clock while a tip shows";

  rig.im->isInstructionShowing = false;
  // The same kind of button release that was ignored during the tip now counts as the first input.
  rig.ic->LeftReleased();
  EXPECT_TRUE(rig.um->StartTime);
  rig.engine.RunSeconds(1.0f);
  EXPECT_NEAR(rig.um->T_Remaining, 59.0f, 0.05f);
  EXPECT_TRUE(rig.um->TimerStartedOnce);
}

TEST(LevelBudget, ShotsAndTimeFromTheLevelDetails) {
  // The last two columns are the expected budget. The one a mode does not use has a fixed value:
  // time trials show 0 shots, and the shot modes show a time of 1.
  struct Case {
    int gameType, gameMode, level, maxHits, maxTime;
    int shots;
    float time;
  } cases[] = {
      {0, 0, 3, 5, 60, 4, 1.0f},   // fixed shots: Max_Hits - 1
      {1, 0, 3, 4, 60, 4, 1.0f},   // match: Max_Hits
      {0, 1, 5, 5, 60, 0, 60.0f},  // time trial, level 5
      {0, 1, 6, 5, 60, 0, 100.0f}, // time trial, level 6: 40 s more
  };
  for (const Case& c : cases) {
    RigOptions o;
    o.gameType = c.gameType;
    o.gameMode = c.gameMode;
    o.level = c.level;
    o.maxHits = c.maxHits;
    o.maxTime = c.maxTime;
    ShotRig rig(o);
    EXPECT_EQ(rig.um->Shots_Left, c.shots) << c.level;
    // The rig has already run until the ball settled, so this also relies on the clock waiting for
    // input.
    EXPECT_FLOAT_EQ(rig.um->T_Remaining, c.time) << c.level;
  }
}

}  // namespace
}  // namespace game::testing
