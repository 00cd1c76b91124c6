// Timers and routines under time scale, deactivation and destruction.
#include <gtest/gtest.h>

#include "platform/core/core.h"

using namespace qf;

namespace {

class Ticker : public Component {
 public:
  int ticks = 0;
  int repeats = 0;
  void Tick() { ticks++; }
  void Repeat() { repeats++; }
  // Adds 100 where Tick adds 1, so a stray call shows up plainly in the shared counter.
  void OnlyOnce() { ticks += 100; }
};

class Runner : public Component {
 public:
  std::vector<std::string> steps;
  bool childDone = false;
  Routine Child() {
    co_await NextFrame();
    childDone = true;
  }
  // Each step is logged after its wait ends, so the last entry tells how far the routine has got.
  // Awaiting Child holds Main back until the child has run to its end, one frame later.
  Routine Main() {
    steps.push_back("begin");
    co_await WaitForSeconds(0.5f);
    steps.push_back("after 0.5");
    co_await Child();
    steps.push_back("after child");
    co_await WaitForSecondsRealtime(0.5f);
    steps.push_back("after realtime");
  }
  // Logs before it waits, so the first "tick" is written when the routine starts and not on the
  // following frame.
  Routine Forever() {
    for (;;) {
      steps.push_back("tick");
      co_await NextFrame();
    }
  }
};

struct TimerFixture : ::testing::Test {
  Engine engine;
};

}  // namespace

TEST_F(TimerFixture, InvokeFiresOnceAfterDelay) {
  auto* t = GameObject::Create("t")->AddComponent<Ticker>();
  t->Invoke(&Ticker::Tick, 0.5f);
  EXPECT_TRUE(t->IsInvoking(&Ticker::Tick));
  // 0.45 s stays short of the 0.5 s delay and the next 0.1 s passes it. The 0.05 s margins keep
  // frame rounding from deciding the result.
  engine.RunSeconds(0.45f);
  EXPECT_EQ(t->ticks, 0);
  engine.RunSeconds(0.1f);
  EXPECT_EQ(t->ticks, 1);
  engine.RunSeconds(1.0f);
  EXPECT_EQ(t->ticks, 1);
  EXPECT_FALSE(t->IsInvoking(&Ticker::Tick));
}

TEST_F(TimerFixture, RepeatingAndCancelByMethod) {
  auto* t = GameObject::Create("t")->AddComponent<Ticker>();
  t->InvokeRepeating(&Ticker::Repeat, 0.1f, 0.25f);
  t->Invoke(&Ticker::Tick, 2.0f);
  engine.RunSeconds(1.0f);  // at 0.1, 0.35, 0.6, 0.85
  EXPECT_EQ(t->repeats, 4);
  t->CancelInvoke(&Ticker::Repeat);
  EXPECT_TRUE(t->IsInvoking(&Ticker::Tick));
  // This brings the total to 2.5 s, past Tick's 2.0 s. Tick still fires, which shows that
  // cancelling by method left the component's other timer alone.
  engine.RunSeconds(1.5f);
  EXPECT_EQ(t->repeats, 4);
  EXPECT_EQ(t->ticks, 1);
}

TEST_F(TimerFixture, TimeScaleZeroFreezesTimersAndWaits) {
  auto* t = GameObject::Create("t")->AddComponent<Ticker>();
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  t->Invoke(&Ticker::Tick, 0.2f);
  r->StartCoroutine(r->Main());
  Time::SetTimeScale(0.0f);
  // Two seconds of frames pass but no scaled time, so neither the 0.2 s timer nor the 0.5 s wait
  // moves forward.
  engine.RunSeconds(2.0f);
  EXPECT_EQ(t->ticks, 0);
  EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"}));
  Time::SetTimeScale(1.0f);
  // Counted from the unfreezing, 0.55 s covers both delays in full. The child's step may or may
  // not have followed by then, so the size is checked only from below.
  engine.RunSeconds(0.55f);
  EXPECT_EQ(t->ticks, 1);
  ASSERT_GE(r->steps.size(), 2u);
  EXPECT_EQ(r->steps[1], "after 0.5");
}

TEST_F(TimerFixture, RealtimeWaitRunsWhilePaused) {
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  r->StartCoroutine(r->Main());
  // The scaled wait takes 0.5 s and the child one frame more, so 0.6 s ends inside the realtime
  // wait. That wait must then finish with the time scale at 0.
  engine.RunSeconds(0.6f);
  EXPECT_TRUE(r->childDone);
  EXPECT_EQ(r->steps.back(), "after child");
  Time::SetTimeScale(0.0f);
  engine.RunSeconds(0.6f);
  EXPECT_EQ(r->steps.back(), "after realtime");
}

TEST_F(TimerFixture, TimersSurviveDisableAndDeactivationButNotDestroy) {
  GameObject* go = GameObject::Create("t");
  auto* t = go->AddComponent<Ticker>();
  t->Invoke(&Ticker::Tick, 0.1f);
  // Disabling the component and deactivating its object are tried in turn, each with a fresh
  // timer, and both timers still fire.
  t->SetEnabled(false);
  engine.RunSeconds(0.2f);
  EXPECT_EQ(t->ticks, 1);
  t->Invoke(&Ticker::Tick, 0.1f);
  go->SetActive(false);
  engine.RunSeconds(0.2f);
  EXPECT_EQ(t->ticks, 2);
  go->SetActive(true);
  t->Invoke(&Ticker::Tick, 0.1f);
  // The timer is still pending when its component is destroyed. Nothing is read through t
  // afterwards, so the test passes by running on without a crash.
  Destroy(t);
  engine.RunSeconds(0.3f);  // must not call into a freed component
  SUCCEED();
}

TEST_F(TimerFixture, RoutineStopsOnDeactivationAndDestroy) {
  GameObject* go = GameObject::Create("r");
  auto* r = go->AddComponent<Runner>();
  r->StartCoroutine(r->Forever());
  engine.RunFrames(3);
  size_t n = r->steps.size();
  // Three frames after the start give 1 + 3 entries.
  EXPECT_EQ(n, 4u);  // once at start, then each frame
  go->SetActive(false);
  engine.RunFrames(3);
  EXPECT_EQ(r->steps.size(), n);
  go->SetActive(true);  // reactivation does not restart it
  engine.RunFrames(2);
  EXPECT_EQ(r->steps.size(), n);
  // A new start on the reactivated object is accepted, which gives Destroy a running routine to
  // end. The recorder goes with the object, so its steps are not read again.
  r->StartCoroutine(r->Forever());
  Destroy(go);
  engine.RunFrames(3);
  SUCCEED();
}

TEST_F(TimerFixture, StopCoroutineByHandleAndInactiveStartIsRefused) {
  GameObject* go = GameObject::Create("r");
  auto* r = go->AddComponent<Runner>();
  RoutineHandle h = r->StartCoroutine(r->Forever());
  engine.RunFrames(1);
  r->StopCoroutine(h);
  size_t n = r->steps.size();
  engine.RunFrames(3);
  EXPECT_EQ(r->steps.size(), n);
  go->SetActive(false);
  // A handle of 0 means that no routine was started.
  EXPECT_EQ(r->StartCoroutine(r->Forever()), 0);
}

TEST_F(TimerFixture, FixedStepsFollowScaledTime) {
  struct Counter : Component {
    int fixed = 0;
    void FixedUpdate() override { fixed++; }
  };
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  engine.RunSeconds(1.0f);
  // 50 steps in a second means a fixed step of 0.02 s. One step either way is allowed for where
  // the frames fall. At time scale 0 the count must stay put.
  EXPECT_NEAR(c->fixed, 50, 1);
  Time::SetTimeScale(0.0f);
  engine.RunSeconds(1.0f);
  EXPECT_NEAR(c->fixed, 50, 1);
}

namespace {
class Stepper : public Ticker {
 public:
  int fixedSteps = 0;
  void FixedUpdate() override { fixedSteps++; }
};
}  // namespace

// An engine given another's clock and a component's timers runs on exactly as the other does:
// same fixed-step phase, same timers firing in the same frames, on its own component.
TEST(TimerCopy, ACopiedClockAndTimersRunOnAsTheOriginal) {
  Engine a;
  // Create names no engine, so ta is made while a is the only one, and tb after b exists.
  Stepper* ta = GameObject::Create("t")->AddComponent<Stepper>();
  ta->InvokeRepeating(&Ticker::Repeat, 0.1f, 0.25f);
  ta->Invoke(&Ticker::Tick, 0.5f);
  // At 0.02 s a step, 15 steps use up 0.30 s and leave about 0.017 s over. Without that remainder
  // the copy would take its fixed steps in other frames.
  a.RunFrames(19);  // 0.317 s: the accumulator holds part of a step

  Engine b;
  Stepper* tb = GameObject::Create("t")->AddComponent<Stepper>();
  tb->Invoke(&Ticker::OnlyOnce, 1.0f);  // replaced by the copy
  b.RunFrames(3);
  b.SetClock(a.clock());
  b.SetTimers(tb, a.TimersOf(ta));
  ASSERT_EQ(b.TimersOf(tb).size(), 2u);
  EXPECT_FALSE(tb->IsInvoking(&Ticker::OnlyOnce));
  // The counters belong to the component, not to the clock or the timers, so they are copied by
  // hand to make the totals comparable.
  tb->repeats = ta->repeats;
  tb->fixedSteps = ta->fixedSteps;

  ASSERT_EQ(ta->ticks, 0);
  // Sixty frames reach about 1.317 s. That passes the one-shot at 0.5 s and also the 1.0 s of the
  // replaced timer, which would have added 100 to ticks.
  for (int frame = 0; frame < 60; ++frame) {
    a.Frame(1.0f / 60.0f);
    b.Frame(1.0f / 60.0f);
    ASSERT_EQ(tb->fixedSteps, ta->fixedSteps) << "frame " << frame;
    ASSERT_EQ(tb->repeats, ta->repeats) << "frame " << frame;
    ASSERT_EQ(tb->ticks, ta->ticks) << "frame " << frame;
  }
  EXPECT_EQ(tb->ticks, 1) << "the copied one-shot fired once, on the copy";
}
