/*
 * Plays a parsed flow against the running game, one step at a time. `OnFrameBegin` advances the
 * flow's clock and calls `Tick`, which hands the current step to its method; that method does one
 * frame's worth of work and returns. Progress within a step lives in `phase_` and `finger_`, which
 * `BeginStep` clears, so a method must end through `NextStep` or `Fail`. `Pass` and `Fail` set
 * `finished_`, after which frames do nothing, and quit the game with code 0 or 1.
 */
#include "tools/flow/flow_runner.h"

#include <thread>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "flow/ui_manager.h"
#include "gameplay/input_control.h"
#include "platform/app/platform_systems.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tools/bot/course_bot.h"
#include "tools/flow/screen_query.h"
#include "tutorial/instruction_manager.h"

namespace game {
using namespace qf;

namespace {

constexpr int kFinger = 0;
constexpr float kTapHold = 0.05f;         // a tap: finger down, up a few frames later
constexpr float kCourseWait = 20.0f;      // playHole: time for a course to come up
constexpr float kTipStuck = 5.0f;         // a tip whose button cannot be reached for this long fails
constexpr float kFirstStrikeWait = 60.0f;  // playHole: the bot must have struck by then
constexpr float kResultWait = 10.0f;      // playHole: time for the result after the bot is done

// Rounds to hundredths and drops trailing zeros: 12.3456 reads "12.35 s" and 20 reads "20 s".
std::string Seconds(float s) {
  char b[32];
  std::snprintf(b, sizeof b, "%g s", std::round(s * 100.0f) / 100.0f);
  return b;
}

// The type is spelled out because an int 3 and a float 3 would otherwise look the same in a failed
// comparison.
std::string ValueText(const PrefsValue& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i) + " (int)";
  if (auto* f = std::get_if<float>(&v)) {
    std::ostringstream os;
    os << *f << " (float)";
    return os.str();
  }
  return "\"" + std::get<std::string>(v) + "\" (string)";
}

// Null while no object carries the tag or it has no manager, so callers must test the result.
UI_Manager* LevelManager() {
  GameObject* camUi = GameObject::FindWithTag("Cam_UI");
  return camUi ? camUi->GetComponent<UI_Manager>() : nullptr;
}

}  // namespace

FlowRunner::FlowRunner(Engine& engine, Flow flow, FlowRunOptions options)
    : engine_(engine), flow_(std::move(flow)), options_(std::move(options)) {}

void FlowRunner::OnFrameBegin() {
  if (finished_) return;
  // The first frame adds no time, so the flow's clock starts at 0 with its first step. Unscaled
  // time keeps it running while the game's time scale is zero.
  if (started_) elapsed_ += Time::unscaledDeltaTime();
  if (options_.realtime && started_) {
    // The due time is counted from the start of the flow rather than from the last frame, so small
    // sleeping errors do not add up. A game that lags behind the wall clock does not sleep at all.
    auto due = wallStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(elapsed_));
    if (due > std::chrono::steady_clock::now()) std::this_thread::sleep_until(due);
  }
  if (!started_) {
    wallStart_ = std::chrono::steady_clock::now();
    started_ = true;
    BeginStep();
  }
  // Tested before the step runs, so the failure names the step that was in progress when time ran
  // out.
  if (elapsed_ > options_.timeoutSeconds) {
    Fail("the flow ran longer than its time limit of " + Seconds(options_.timeoutSeconds) + " (--flow-timeout)");
    return;
  }
  Tick();
}

void FlowRunner::OnGameEnded() {
  if (finished_) return;
  // A tap whose finger is already up has done its work (it may be the one that quit the game).
  const FlowStep::Kind k = step_ < flow_.steps.size() ? flow_.steps[step_].kind : FlowStep::Kind::Wait;
  if ((k == FlowStep::Kind::TapOn || k == FlowStep::Kind::LongPress) && (finger_ == Finger::Up || finger_ == Finger::Settle)) {
    // The step counts as done. If others remain, the failure below names the first one that never
    // ran.
    ++step_;
    if (step_ >= flow_.steps.size()) {
      Pass();
      return;
    }
  }
  Fail("the game ended before the flow did");
}

// Clears what the previous step left behind; -1 in the two time fields means "not started". It
// runs past the last step too, and the next `Tick` then passes the flow.
void FlowRunner::BeginStep() {
  stepStart_ = elapsed_;
  phase_ = 0;
  finger_ = Finger::Idle;
  bot_.reset();
  tipBlockedSince_ = -1.0f;
  botDoneAt_ = -1.0f;
  if (step_ >= flow_.steps.size()) return;
  if (!options_.quiet) {
    std::printf("flow: %s %s\n", flow_.steps[step_].Where().c_str(), flow_.steps[step_].Describe().c_str());
    std::fflush(stdout);
  }
}

// The new step first acts in the next frame's `Tick`, so even a check that holds at once takes a
// frame.
void FlowRunner::NextStep() {
  ++step_;
  BeginStep();
}

void FlowRunner::Pass() {
  finished_ = true;
  std::printf("flow passed: %s, %zu steps in %s of game time\n", flow_.file.c_str(), flow_.steps.size(), Seconds(elapsed_).c_str());
  std::fflush(stdout);
  Application::Quit(0);
}

// Only the first failure is reported. The picture is named after the main flow, not the spliced
// piece: `menus/shop.yaml` gives `shop-failure.png`.
void FlowRunner::Fail(const std::string& what) {
  if (finished_) return;
  finished_ = failed_ = true;
  std::string where = step_ < flow_.steps.size() ? flow_.steps[step_].Where() + ": " + flow_.steps[step_].Describe() : flow_.file;
  ScreenQuery screen(engine_);
  std::string shot = (std::filesystem::path(options_.outDir) /
                      (std::filesystem::path(flow_.file).stem().string() + "-failure.png"))
                         .string();
  // An error here is not reported by itself; it shows up as a picture that could not be saved.
  std::error_code ec;
  std::filesystem::create_directories(options_.outDir, ec);
  bool saved = SaveScreenshot(engine_, shot);
  failure_ = where + ": " + what;
  std::fprintf(stderr, "FLOW FAILED at %s\n  visible texts: %s\n  screenshot: %s\n", failure_.c_str(),
               screen.DescribeVisible().c_str(), saved ? shot.c_str() : "(no picture: nothing was drawn)");
  std::fflush(stderr);
  Application::Quit(1);
}

void FlowRunner::Tick() {
  if (step_ >= flow_.steps.size()) {
    Pass();
    return;
  }
  const FlowStep& s = flow_.steps[step_];
  switch (s.kind) {
    case FlowStep::Kind::TapOn:
    case FlowStep::Kind::LongPress: TapOrPress(s); break;
    case FlowStep::Kind::Swipe: Swipe(s); break;
    case FlowStep::Kind::Back:
    case FlowStep::Kind::Key: Key(s); break;
    case FlowStep::Kind::Wait:
      // The small slack absorbs rounding in the summed frame times, which could otherwise cost an
      // extra frame.
      if (StepTime() + 1e-4f >= s.seconds) NextStep();
      break;
    case FlowStep::Kind::WaitFor: WaitForTarget(s, s.waitVisible, false); break;
    case FlowStep::Kind::AssertVisible: WaitForTarget(s, true, true); break;
    case FlowStep::Kind::AssertNotVisible: WaitForTarget(s, false, true); break;
    case FlowStep::Kind::AssertStored: AssertStored(s); break;
    case FlowStep::Kind::TakeScreenshot: Screenshot(s); break;
    case FlowStep::Kind::PlayHole: PlayHole(s); break;
  }
}

// Only puts the finger down. The caller must call `PressDone` on the following frames, or the
// finger is never lifted.
void FlowRunner::Press(Vector2 p, float holdSeconds) {
  Input::SimulateTouchBegin(kFinger, p);
  finger_ = Finger::Down;
  fingerAt_ = p;
  fingerDownAt_ = elapsed_;
  holdSeconds_ = holdSeconds;
}

// Moves the finger on by at most one state per call: Down, Up, Settle, Idle. It returns true two
// calls after the lift. At 60 frames a second a 0.05 s tap lifts on the third frame after the
// press and is done on the fifth.
bool FlowRunner::PressDone() {
  switch (finger_) {
    case Finger::Idle: return true;
    case Finger::Down:
      if (elapsed_ - fingerDownAt_ + 1e-4f < holdSeconds_) return false;
      Input::SimulateTouchEnd(kFinger);
      finger_ = Finger::Up;
      return false;
    case Finger::Up:
      // The lift is delivered this frame; the screen it leads to is laid out on the next.
      finger_ = Finger::Settle;
      return false;
    case Finger::Settle: finger_ = Finger::Idle; return true;
  }
  return true;
}

// Phase 0 looks for the target anew each frame until a finger can reach it; phase 1 waits for the
// press to finish.
void FlowRunner::TapOrPress(const FlowStep& s) {
  if (phase_ == 1) {
    if (PressDone()) NextStep();
    return;
  }
  float hold = s.kind == FlowStep::Kind::LongPress ? s.durationMs / 1000.0f : kTapHold;
  // A point is pressed at once, with no search, no reach test and no timeout.
  if (s.target.kind == FlowTarget::Kind::Point) {
    Press(ScreenQuery::ToScreen(s.target.point), hold);
    phase_ = 1;
    return;
  }
  ScreenQuery screen(engine_);
  std::vector<ScreenElement> found = screen.Find(s.target);
  std::string why;
  const ScreenElement* pick = nullptr;
  // A given index means exactly that match; a reachable neighbour does not stand in for it. With
  // index 2 and two matches the step waits, and may fail with "only 2 shown".
  if (s.target.index >= 0) {
    if (s.target.index < static_cast<int>(found.size())) {
      const ScreenElement& e = found[s.target.index];
      if (screen.Reachable(e, e.Center(), &why)) pick = &e;
    } else if (!found.empty()) {
      why = "only " + std::to_string(found.size()) + " shown";
    }
  } else {
    // The topmost of those a finger would reach.
    for (const ScreenElement& e : found) {
      std::string w;
      if (!screen.Reachable(e, e.Center(), &w)) {
        // Keeps the reason of the first match that was out of reach, for the failure message.
        if (why.empty()) why = w;
        continue;
      }
      // On equal order the earlier match stays, as only a strictly higher one replaces it.
      if (!pick || e.order > pick->order) pick = &e;
    }
  }
  if (pick) {
    Press(pick->Center(), hold);
    phase_ = 1;
    return;
  }
  // Tested after the search, so a target that shows up on the last frame is still tapped.
  if (StepTime() < s.timeout) return;
  // This also skips a target that is on screen but out of reach.
  if (s.optional) {
    NextStep();
    return;
  }
  if (found.empty())
    Fail("expected " + s.target.Describe() + " on screen within " + Seconds(s.timeout) + ", it never showed");
  else
    Fail(s.target.Describe() + " is on screen but a finger cannot reach it within " + Seconds(s.timeout) + ": " + why);
}

// Touch down, moves, lift and two frames for the lift to take effect each have their own phase, so
// the game sees them in separate frames.
void FlowRunner::Swipe(const FlowStep& s) {
  Vector2 a = ScreenQuery::ToScreen(s.start), b = ScreenQuery::ToScreen(s.end);
  float duration = s.durationMs / 1000.0f;
  switch (phase_) {
    case 0:
      Input::SimulateTouchBegin(kFinger, a);
      phase_ = 1;
      return;
    case 1: {
      // The position follows time, not frames: 0.1 s into a 300 ms swipe the finger is a third of
      // the way along. The lower bound avoids dividing by a zero duration, and the cap at 1 makes
      // the last move land exactly on the end point before the lift.
      float t = std::min(1.0f, StepTime() / std::max(duration, 1e-3f));
      Input::SimulateTouchMove(kFinger, a + (b - a) * t);
      if (t >= 1.0f) phase_ = 2;
      return;
    }
    case 2:
      Input::SimulateTouchEnd(kFinger);
      phase_ = 3;
      return;
    case 3: phase_ = 4; return;
    default: NextStep(); return;
  }
}

// Down and up fall in different frames so that the key is seen as held in between; one idle frame
// follows before the next step.
void FlowRunner::Key(const FlowStep& s) {
  switch (phase_) {
    case 0: Input::SimulateKeyDown(s.key); break;
    case 1: Input::SimulateKeyUp(s.key); break;
    case 2: break;
    default: NextStep(); return;
  }
  ++phase_;
}

// Serves waitFor and both visibility asserts, so asserts also keep trying until their timeout.
// `isAssert` only changes the wording of a failure. Being shown is enough here; whether a finger
// could reach the target is not tested.
void FlowRunner::WaitForTarget(const FlowStep& s, bool visible, bool isAssert) {
  ScreenQuery screen(engine_);
  std::vector<ScreenElement> found = screen.Find(s.target);
  // Index 1 needs at least two matches. For a target that must go away, index 1 is therefore
  // satisfied as soon as only one is left.
  bool shown = s.target.index >= 0 ? static_cast<int>(found.size()) > s.target.index : !found.empty();
  if (shown == visible) {
    NextStep();
    return;
  }
  if (StepTime() < s.timeout) return;
  if (s.optional) {
    NextStep();
    return;
  }
  const char* verb = isAssert ? "expected" : "waited for";
  if (visible)
    Fail(std::string(verb) + " " + s.target.Describe() + " on screen within " + Seconds(s.timeout) + ", it never showed");
  else
    Fail(std::string(verb) + " " + s.target.Describe() + " to leave the screen within " + Seconds(s.timeout) + ", it stayed");
}

// Looks once and does not wait, so a value that is saved late needs a wait step before this one.
void FlowRunner::AssertStored(const FlowStep& s) {
  std::optional<PrefsValue> got = PlayerPrefs::Current().Get(s.storeKey);
  std::string expected = ValueText(s.equals);
  if (!got) {
    Fail("expected stored " + s.storeKey + " = " + expected + ", but the player data has no key " + s.storeKey);
    return;
  }
  bool ok = false;
  if (auto* want = std::get_if<float>(&s.equals)) {
    // A stored int meets an expected float only when the step gives a tolerance: int 3 against 3.0
    // passes with 0.1 and fails with 0.
    if (auto* f = std::get_if<float>(&*got)) ok = std::fabs(*f - *want) <= s.tolerance;
    else if (auto* i = std::get_if<int32_t>(&*got)) ok = std::fabs(static_cast<float>(*i) - *want) <= s.tolerance && s.tolerance > 0.0f;
  } else {
    // Comparing the variants needs the same type as well as the same value, so an expected int 3
    // does not match a stored float 3.
    ok = *got == s.equals;
  }
  if (!ok) {
    std::string tol = s.tolerance > 0.0f ? " (tolerance " + std::to_string(s.tolerance) + ")" : "";
    Fail("expected stored " + s.storeKey + " = " + expected + tol + ", found " + ValueText(*got));
    return;
  }
  NextStep();
}

void FlowRunner::Screenshot(const FlowStep& s) {
  std::error_code ec;
  std::filesystem::create_directories(options_.outDir, ec);
  std::string path = (std::filesystem::path(options_.outDir) / (s.name + ".png")).string();
  if (!SaveScreenshot(engine_, path)) {
    Fail("could not save the screenshot " + path);
    return;
  }
  NextStep();
}

// Presses the button of a tutorial tip that is in the way. True means that a press has begun and
// the caller must leave this frame alone. False covers both "nothing to press" and a failure
// raised here, so the caller has to look at `failed_` afterwards.
bool FlowRunner::PassTip() {
  GameObject* camUi = GameObject::FindWithTag("Cam_UI");
  auto* im = camUi ? camUi->GetComponent<Instruction_Manager>() : nullptr;
  if (!im || !im->isInstructionShowing) {
    tipBlockedSince_ = -1.0f;
    return false;
  }
  GameObject* tips[] = {im->Tip_Buttons_H.get(), im->Tip_Buttons_V.get(),
                        im->C_SwipeHorizontal ? im->C_SwipeHorizontal->gameObject() : nullptr,
                        im->C_SwipeVertical ? im->C_SwipeVertical->gameObject() : nullptr};
  ScreenQuery screen(engine_);
  std::string why, tipText;
  for (GameObject* tip : tips) {
    if (!tip || !tip->activeInHierarchy()) continue;
    for (Button* b : tip->GetComponentsInChildren<Button>()) {
      auto* rt = b->GetComponent<RectTransform>();
      if (!rt || !b->gameObject()->activeInHierarchy()) continue;
      ScreenElement e;
      e.object = b->gameObject();
      auto k = rt->GetWorldCorners();
      // Corners 0 and 2 are opposite; taking the minimum and maximum gives a proper box even when
      // the button is mirrored.
      e.box = Rect::MinMax(std::min(k[0].x, k[2].x), std::min(k[0].y, k[2].y), std::max(k[0].x, k[2].x), std::max(k[0].y, k[2].y));
      if (screen.Reachable(e, e.Center(), &why)) {
        Press(e.Center(), kTapHold);
        tipBlockedSince_ = -1.0f;
        return true;
      }
      // Also marks that a button was found but blocked, which the test after the loop relies on.
      tipText = tip->name();
    }
  }
  if (tipText.empty()) return false;  // a tip without a button (the strike tip) passes by playing
  // The clock starts at the first blocked frame and is cleared when the tip goes or its button is
  // pressed. Blocked from 12 s on, the step fails just after 17 s.
  if (tipBlockedSince_ < 0.0f) tipBlockedSince_ = elapsed_;
  if (elapsed_ - tipBlockedSince_ > kTipStuck) Fail("the tip " + tipText + " is showing and its button cannot be pressed: " + why);
  return false;
}

void FlowRunner::PlayHole(const FlowStep& s) {
  // A tip's button is still being pressed; nothing else happens until the finger has settled.
  if (finger_ != Finger::Idle) {
    PressDone();
    return;
  }
  UI_Manager* um = LevelManager();
  if (phase_ == 0) {
    auto* ic = um ? um->GetComponent<Input_Control>() : nullptr;
    // A strike allowance of 0 counts as a course that is not ready yet, so the bot is not created
    // too early.
    if (!um || !ic || um->ScreenType != UI_Manager::Screen_Type::GamePlay || um->LD.Max_Hits <= 0) {
      if (StepTime() > kCourseWait) Fail("expected a course in play within " + Seconds(kCourseWait) + ", none is");
      return;
    }
    Course_Bot* bot = nullptr;
    BuildBatch([&] {
      bot = GameObject::Create("Course_Bot")->AddComponent<Course_Bot>();
      bot->Print = false;
      bot->MaxStrikes = s.strikes;
      bot->StrikeWithFinger = true;
      bot->TimeLimit = options_.timeoutSeconds;
    });
    bot_ = bot;
    phase_ = 1;
    return;
  }
  // The bot was created in phase 0, so an empty handle here means that its object has gone.
  if (!bot_) {
    Fail("the course closed while the bot was playing it");
    return;
  }
  // `failed_` is read again because `PassTip` returns false after failing, and the code below must
  // not then go on to another step.
  if (failed_ || PassTip() || failed_) return;
  const Course_Bot::Report& r = bot_->report();
  // A match ends for both players at once: its result panel says who won, whether or not this
  // player's bot has finished.
  if (um && um->ScreenType == UI_Manager::Screen_Type::Multiplayer && um->matchDecided() && um->Panel_Result_MP &&
      um->Panel_Result_MP->activeInHierarchy()) {
    std::printf("flow: playHole %s the match in %d strikes\n", um->HeaderWin && um->HeaderWin->activeSelf() ? "won" : "lost", r.strikes);
    // A bot that is still playing would go on striking during the steps that follow.
    if (!bot_->done()) Destroy(bot_->gameObject());
    NextStep();
    return;
  }
  if (!bot_->done()) {
    // Counted from the start of the step, so the time spent waiting for the course is part of the
    // 60 s.
    if (r.strikes == 0 && StepTime() > kFirstStrikeWait)
      Fail("the course bot could not strike within " + Seconds(kFirstStrikeWait) + " (are the controls hidden by a popup?)");
    return;
  }
  // Using up the allowed strikes ends the step without a result, which lets a flow carry on in the
  // middle of a hole.
  if (r.strikeLimit) {
    NextStep();
    return;
  }
  if (r.stalled) {
    Fail("the level did not end: " + r.note);
    return;
  }
  // Holed or failed: the level manager says which once the result is decided.
  if (um && (um->ScreenType == UI_Manager::Screen_Type::LevelComplete || um->ScreenType == UI_Manager::Screen_Type::LevelFail)) {
    // A failed level also completes the step; a flow that needs the hole to be won must assert it
    // afterwards.
    std::printf("flow: playHole %s in %d strikes\n", um->ScreenType == UI_Manager::Screen_Type::LevelComplete ? "holed" : "failed",
                r.strikes);
    NextStep();
    return;
  }
  // The bot may finish before the result is decided, so the wait is counted from the first frame
  // that found it done without one.
  if (botDoneAt_ < 0.0f) botDoneAt_ = elapsed_;
  if (elapsed_ - botDoneAt_ > kResultWait) Fail("the course bot stopped without a result: " + (r.note.empty() ? "no reason" : r.note));
}

}  // namespace game
