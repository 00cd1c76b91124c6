// Trigger volumes: enter once, stay every step, exit once — also when the other object is
// destroyed or deactivated inside — delivered to both objects.
#include "tests/platform/physics/physics_fixture.h"

namespace qf::test {
namespace {

// The scene member comes first, so it is constructed before the constructor body creates objects
// and is destroyed after the plain pointers, which own nothing. With half a box of 0.5 and a ball
// radius of 0.1, the default ball starting at x = -1 touches the volume at -0.6 after 0.4 s and
// leaves it at 0.6 after 1.6 s. The tests pick their run times from these figures.
struct TriggerScene {
  PhysicsScene s;
  Recorder* onTrigger;
  Recorder* onBall;
  Rigidbody* ball;

  // A trigger box around the origin and a ball drifting through it along +X.
  explicit TriggerScene(float speed = 1.0f) {
    GameObject* volume = MakeBox("Volume", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    volume->GetComponent<BoxCollider>()->isTrigger = true;
    onTrigger = volume->AddComponent<Recorder>();
    ball = MakeBall({-1.0f, 0.0f, 0.0f});
    // Without gravity the ball keeps to the X axis, so the overlap times follow from the speed
    // alone.
    ball->useGravity = false;
    ball->SetVelocity({speed, 0.0f, 0.0f});
    onBall = ball->gameObject()->AddComponent<Recorder>();
  }
};

TEST(TriggerTest, EnterOnceStayEveryStepExitOnce) {
  TriggerScene t;
  t.s.engine.RunSeconds(2.5f);
  for (Recorder* r : {t.onTrigger, t.onBall}) {
    ASSERT_EQ(r->Count("TriggerEnter"), 1);
    ASSERT_EQ(r->Count("TriggerExit"), 1);
    // last holds the step of the latest enter or stay, so a skipped or doubled step shows up as a
    // gap in the comparison with last + 1.
    long long enter = -1, exit = -1, last = -1;
    int stays = 0;
    for (auto& e : r->log) {
      if (e.what == "TriggerEnter") enter = last = e.step;
      if (e.what == "TriggerStay") {
        EXPECT_EQ(e.step, last + 1) << "a stay every fixed step";
        last = e.step;
        ++stays;
      }
      if (e.what == "TriggerExit") exit = e.step;
    }
    EXPECT_EQ(exit, last + 1);
    // Overlap while the centre is within 0.5 + 0.1 of the box centre: 1.2 units at 1 unit/s.
    EXPECT_NEAR((exit - enter) * 0.02, 1.2, 0.05);
    // The enter step and the exit step carry no stay of their own: entering at step 20 and leaving
    // at step 80 gives 59 stays.
    EXPECT_EQ(stays, exit - enter - 1);
  }
  EXPECT_EQ(t.onTrigger->log.front().other, "Ball");
  EXPECT_EQ(t.onBall->log.front().other, "Volume");
}

TEST(TriggerTest, DestroyingTheBallInsideSendsOneExitToTheVolume) {
  TriggerScene t;
  // One second brings the ball to x = 0, well inside, so the exit that follows can come only from
  // the destruction.
  t.s.engine.RunSeconds(1.0f);
  ASSERT_EQ(t.onTrigger->Count("TriggerEnter"), 1);
  Destroy(t.ball->gameObject());
  t.s.engine.RunSeconds(1.0f);
  EXPECT_EQ(t.onTrigger->Count("TriggerExit"), 1);
  int staysAfter = 0;
  // Zero doubles as "no exit seen yet", so stays logged before the exit are not counted.
  long long exitStep = 0;
  for (auto& e : t.onTrigger->log) {
    if (e.what == "TriggerExit") exitStep = e.step;
    if (e.what == "TriggerStay" && exitStep) ++staysAfter;
  }
  EXPECT_EQ(staysAfter, 0);
}

TEST(TriggerTest, DeactivatingTheBallInsideExitsAndReactivatingEntersAgain) {
  // At half speed the ball is at x = -0.25 after 1.5 s. Even if it moved during the remaining 0.6
  // s it would reach just 0.05, so it is still inside when it is reactivated.
  TriggerScene t(0.5f);
  t.s.engine.RunSeconds(1.5f);
  ASSERT_EQ(t.onTrigger->Count("TriggerEnter"), 1);
  // Taken before the deactivation, so an exit delivered to the ball itself would also break the
  // later comparison.
  int ballLog = static_cast<int>(t.onBall->log.size());
  t.ball->gameObject()->SetActive(false);
  // No step runs between SetActive and this check, so the exit has to be sent from within the
  // call.
  EXPECT_EQ(t.onTrigger->Count("TriggerExit"), 1) << "exit at once, to the survivor";
  t.s.engine.RunSeconds(0.5f);
  EXPECT_EQ(static_cast<int>(t.onBall->log.size()), ballLog) << "an inactive object hears nothing";
  t.ball->gameObject()->SetActive(true);
  t.s.engine.RunSeconds(0.1f);
  EXPECT_EQ(t.onTrigger->Count("TriggerEnter"), 2);
}

TEST(TriggerTest, DestroyingTheVolumeSendsExitToTheBall) {
  TriggerScene t;
  t.s.engine.RunSeconds(1.0f);
  // The recorder on the volume goes with its object; from here on only the ball's log may be read.
  Destroy(t.onTrigger->gameObject());
  t.s.engine.RunSeconds(0.5f);
  EXPECT_EQ(t.onBall->Count("TriggerExit"), 1);
}

TEST(TriggerTest, ChildTriggerOfABodyReportsToTheChildAndTheBodyObject) {
  PhysicsScene s;
  GameObject* volume = MakeBox("Volume", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  volume->GetComponent<BoxCollider>()->isTrigger = true;
  Rigidbody* ball = MakeBall({-1.0f, 0.0f, 0.0f});
  ball->useGravity = false;
  ball->SetVelocity({1.0f, 0.0f, 0.0f});
  // The probe has no body of its own and hangs under the ball, so its trigger belongs to the
  // ball's body. With radius 0.2 it reaches the volume at x = -0.7, before the ball's own sphere
  // does at -0.6.
  GameObject* probe = GameObject::Create("Probe", ball->transform());
  probe->transform()->localPosition = Vector3(0.0f);
  auto* probeSphere = probe->AddComponent<SphereCollider>();
  probeSphere->radius = 0.2f;
  probeSphere->isTrigger = true;
  Recorder* onProbe = probe->AddComponent<Recorder>();
  Recorder* onBody = ball->gameObject()->AddComponent<Recorder>();
  s.engine.RunSeconds(1.0f);
  EXPECT_GE(onProbe->Count("TriggerEnter"), 1);
  EXPECT_GE(onBody->Count("TriggerEnter"), 2) << "the ball's sphere and its probe both entered";
  EXPECT_EQ(probeSphere->attachedRigidbody(), ball);
  EXPECT_NEAR(probeSphere->bounds().center.x, ball->position().x, 1e-4f);
}

TEST(TriggerTest, DisabledComponentsStillHearTriggers) {
  TriggerScene t;
  t.onTrigger->SetEnabled(false);
  t.s.engine.RunSeconds(1.0f);
  EXPECT_EQ(t.onTrigger->Count("TriggerEnter"), 1);
}

TEST(TriggerTest, ABallResting0002AwayDoesNotCount) {
  PhysicsScene s;
  GameObject* volume = MakeBox("Volume", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  volume->GetComponent<BoxCollider>()->isTrigger = true;
  Recorder* onTrigger = volume->AddComponent<Recorder>();
  // The ball has no velocity and no gravity, so the gap of 0.002 lasts for the whole run; a
  // contact margin counted as overlap would show up as an enter.
  Rigidbody* ball = MakeBall({0.5f + kBallRadius + 0.002f, 0.0f, 0.0f});
  ball->useGravity = false;
  s.engine.RunSeconds(1.0f);
  EXPECT_EQ(onTrigger->Count("TriggerEnter"), 0);
}

TEST(TriggerTest, StaticTriggerAndStaticColliderNeverPair) {
  PhysicsScene s;
  GameObject* volume = MakeBox("Volume", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  volume->GetComponent<BoxCollider>()->isTrigger = true;
  Recorder* onTrigger = volume->AddComponent<Recorder>();
  // The wall lies wholly within the volume, so a missing event cannot be put down to a missing
  // overlap.
  MakeBox("Wall", {0.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f});
  s.engine.RunSeconds(0.2f);
  EXPECT_TRUE(onTrigger->log.empty());
}

}  // namespace
}  // namespace qf::test
