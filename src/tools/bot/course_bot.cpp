#include "tools/bot/course_bot.h"

#include <cstdio>
#include <chrono>
#include <ctime>

#include "course/enable_track.h"
#include "flow/ui_manager.h"
#include "gameplay/input_control.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "playerdata/player_keys.h"
#include "tools/bot/shot_lab.h"
#include "tools/bot/shot_planner.h"
#include "tutorial/instruction_manager.h"

namespace game {
using namespace qf;

namespace {
constexpr int kFinger = 4;  // the pulling finger; a flow's taps use finger 0

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}
}  // namespace

std::string Course_Bot::Report::Json() const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "{\"level\":%d,\"holed\":%s,\"strikes\":%d,\"seconds\":%.2f}", level, holed ? "true" : "false",
                strikes, seconds);
  return buf;
}

Course_Bot::Course_Bot() = default;
Course_Bot::~Course_Bot() = default;

void Course_Bot::Start() {
  if (GameObject* camUi = GameObject::FindWithTag("Cam_UI")) {
    IC = camUi->GetComponent<Input_Control>();
    UM = camUi->GetComponent<UI_Manager>();
  }
  report_.level = PlayerPrefs::GetInt(kSelectedLevel, kSelectedLevelDefault);
  planAhead_ = PlanAheadFrames;
  wallStart_ = std::chrono::steady_clock::now();
  gameStart_ = Time::unscaledTime();
  startTime_ = Time::time();
  lastProgress_ = Engine::Current().RealNow();
  auto* loader = gameObject()->engine()->FindObjectOfType<Enable_Track>();
  course_ = loader ? loader->Track.get() : nullptr;
  if (!course_) Finish(loader && !loader->LoadError.empty() ? loader->LoadError : "no course loaded");
}

// The scratch course is built when the first shot is wanted, not in the level's first frame,
// which is already the level's longest: each stays under 50 ms in a window.
bool Course_Bot::BuildLab() {
  if (lab_) return true;
  GameObject* course = course_.get();
  if (!course) {
    Finish("the course went away before the first shot");
    return false;
  }
  lab_ = std::make_unique<ShotLab>(*gameObject()->engine(), course, report_.level);
  if (!lab_->ready()) {
    Finish("shot lab: " + lab_->error());
    return false;
  }
  planner_ = std::make_unique<ShotPlanner>(*lab_);
  return true;
}

bool Course_Bot::Ready() const {
  Input_Control* ic = IC.get();
  if (!ic || !ic->Ball || !ic->BallR || !ic->Ball_Follower || ic->IsCompleted || ic->Do_Check) return false;
  if (!ic->BallR->IsSleeping() || ic->BallR->isKinematic()) return false;
  // A player does not strike past a tip that asks to turn or tilt the view first; the strike tip
  // is passed by striking.
  if (auto* im = ic->GetComponent<Instruction_Manager>();
      im && im->isInstructionShowing && !(im->Tip_Shoot && im->Tip_Shoot->activeInHierarchy()))
    return false;
  Slider* live = ic->LiveSlider();
  return live && live->gameObject()->activeInHierarchy() && live->IsInteractable();
}

bool Course_Bot::ResultOnScreen() const {
  UI_Manager* um = UM.get();
  if (!um) return true;
  if (um->ScreenType == UI_Manager::Screen_Type::LevelComplete)
    return um->Panel_Level_Completed && um->Panel_Level_Completed->activeInHierarchy();
  if (um->ScreenType == UI_Manager::Screen_Type::LevelFail)
    return um->Panel_Level_Failed && um->Panel_Level_Failed->activeInHierarchy();
  // Still in play: a result may be on its way (the ball is dropping into the cup), else the bot
  // gave up and nothing more will come on screen.
  Input_Control* ic = IC.get();
  return !ic || !ic->IsCompleted || Time::unscaledTime() - doneAt_ > 10.0f;
}

void Course_Bot::QuitAfterResult() {
  if (report_.stalled) {
    QuitWhenDone = false;
    Application::Quit(3);
    return;
  }
  if (!ResultOnScreen()) {
    // The level said it ended but its result never showed (another panel over it?).
    if (Time::unscaledTime() - doneAt_ > 30.0f) {
      std::fprintf(stderr, "course bot: level %d ended but no result came on screen\n", report_.level);
      QuitWhenDone = false;
      Application::Quit(3);
    }
    return;
  }
  if (resultSince_ < 0.0f) resultSince_ = Time::unscaledTime();
  if (Time::unscaledTime() - resultSince_ < 1.0f) return;
  QuitWhenDone = false;
  Application::Quit(0);
}

void Course_Bot::Update() {
  if (done_) {
    if (QuitWhenDone) QuitAfterResult();
    return;
  }
  Input_Control* ic = IC.get();
  if (!ic || !UM) {
    Finish("no shot controller in the scene");
    return;
  }
  float now = Time::time() - startTime_;
  if (UM->ScreenType == UI_Manager::Screen_Type::LevelComplete) {
    report_.holed = true;
    if (!report_.shots.empty() && phase_ == Phase::Rolling) {
      report_.shots.back().holed = true;
      if (ic->Ball) report_.shots.back().rest = ic->Ball->position();
    }
    Finish("");
    return;
  }
  if (ic->IsCompleted) {
    Finish(UM->ScreenType == UI_Manager::Screen_Type::LevelFail ? "out of shots" : "level ended");
    return;
  }
  if (now > TimeLimit) {
    report_.stalled = true;
    Finish("the bot's time limit passed");
    return;
  }
  if (Engine::Current().RealNow() - lastProgress_ > StallSeconds) {
    report_.stalled = true;
    char why[120];
    std::snprintf(why, sizeof why, "the level stalled: %s for %.0f s", phase_ == Phase::Rolling ? "the ball did not come to rest" : "no shot could be played",
                  StallSeconds);
    Finish(why);
    return;
  }

  switch (phase_) {
    case Phase::WaitReady:
      if (!Ready()) return;
      if (!BuildLab()) return;
      if (MaxStrikes > 0 && report_.strikes >= MaxStrikes) {
        report_.strikeLimit = true;
        Finish("stopped after " + std::to_string(report_.strikes) + " strikes");
        return;
      }
      phase_ = Phase::Capture;
      return;
    case Phase::Capture: return;  // in LateUpdate
    case Phase::Planning: {
      bool ready = plan_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
      // The aim goes in two frames before the strike.
      if (!ready && !late_ && Time::frameCount() >= strikeFrame_ - 2) {
        if (waitForPlan_) {
          plan_.wait();
          ready = true;
        } else {
          late_ = true;
        }
      }
      if (!ready) return;
      PlannedShot shot = plan_.get();
      if (late_) {
        // Too late for the moment it was chosen for: choose again, further ahead.
        report_.planCpuSeconds += workerCpu_;
        planAhead_ = std::min(planAhead_ * 2 + 30, 1200);
        Debug::Log("course bot: the shot was not chosen in time; choosing again " + std::to_string(planAhead_) + " frames ahead");
        phase_ = Phase::WaitReady;
        return;
      }
      TakePlan(shot);
      phase_ = Phase::Aim;
      return;
    }
    case Phase::Aim: {
      // Turn the pivot and set the live slider as a player would; BallVector follows the pivot
      // at the end of this frame, so the strike comes on a later one.
      Vector3 e = ic->Ball_Follower->eulerAngles();
      ic->Ball_Follower->SetEulerAngles(Vector3(e.x, yaw_, e.z));
      waitFrames_ = 2;
      if (StrikeWithFinger) {
        pullStep_ = 0;
        phase_ = Phase::Pull;
        return;
      }
      if (Slider* live = ic->LiveSlider()) live->SetValue(power_);
      phase_ = Phase::Strike;
      return;
    }
    case Phase::Pull:
      // Down on the handle, two moves to the power wanted, up: each reaches the game a frame later.
      if (pullStep_ == 0) {
        // The finger's strike lands about four frames after it goes down.
        if (--waitFrames_ > 0 || Time::frameCount() < strikeFrame_ - 4) return;
        if (!Ready() || !HandlePoints(power_, &pullFrom_, &pullTo_)) {
          phase_ = Phase::WaitReady;
          return;
        }
        Input::SimulateTouchBegin(kFinger, pullFrom_);
      } else if (pullStep_ == 1) {
        Input::SimulateTouchMove(kFinger, (pullFrom_ + pullTo_) * 0.5f);
      } else if (pullStep_ == 2) {
        Input::SimulateTouchMove(kFinger, pullTo_);
      } else if (pullStep_ == 3) {
        Input::SimulateTouchEnd(kFinger);
      } else {
        if (ic->Do_Check) {
          ++report_.strikes;
          report_.shots.push_back({yaw_, power_, expectedEnd_, expectedRest_, false, expectedRest_});
          lastProgress_ = Engine::Current().RealNow();
          shotTime_ = now;
          phase_ = Phase::Rolling;
        } else {
          Debug::Log("course bot: the pull on the power slider did not strike");
          phase_ = Phase::WaitReady;
        }
        return;
      }
      ++pullStep_;
      return;
    case Phase::Strike:
      if (Time::frameCount() < strikeFrame_) return;
      if (Time::frameCount() > strikeFrame_ || !Ready()) {
        phase_ = Phase::WaitReady;
        return;
      }
      ic->On_Shoot_Click();
      if (ic->Do_Check) {
        ++report_.strikes;
        report_.shots.push_back({yaw_, power_, expectedEnd_, expectedRest_, false, expectedRest_});
        lastProgress_ = Engine::Current().RealNow();
        shotTime_ = now;
        phase_ = Phase::Rolling;
      } else {
        phase_ = Phase::WaitReady;
      }
      return;
    case Phase::Rolling:
      ++report_.rollFrames;
      if (!ic->Do_Check) {
        if (!report_.shots.empty()) report_.shots.back().rest = ic->Ball->position();
        phase_ = Phase::WaitReady;
        return;
      }
      if (now - shotTime_ > RestTimeout) {
        report_.stalled = true;
        Finish("the ball never came to rest");
      }
      return;
    case Phase::Finished: return;
  }
}

// The frames from the end of the capturing frame to the frame whose Update strikes: Aim on the
// next frame, the strike two frames after it.
constexpr int kStrikeLead = 3;

void Course_Bot::LateUpdate() {
  if (done_ || phase_ != Phase::Capture) return;
  Input_Control* ic = IC.get();
  if (!ic || !Ready()) {
    phase_ = Phase::WaitReady;
    return;
  }
  Vector3 from = ic->Ball->position();
  // The last shot went elsewhere than its trial said (a moving part, a fall): not again.
  if (report_.strikes > 0 && expectedEnd_ != TrialResult::End::Holed &&
      (Vec3::Distance(from, expectedRest_) > 0.75f || planner_->Remaining(from) > planner_->Remaining(from_) - 0.3f))
    planner_->Avoid(from_, yaw_, power_);
  planner_->Visited(from);
  // Timers and updates of this frame are done: the lab starts from the end of it. From here the
  // lab and the planner belong to the worker until its choice is taken.
  lab_->Capture(ic->Ball->gameObject());
  waitForPlan_ = PlanInFrame || !RealTime();
  lead_ = kStrikeLead + (waitForPlan_ ? 0 : std::max(0, planAhead_));
  strikeFrame_ = Time::frameCount() + lead_;
  from_ = from;
  late_ = false;
  // A game that waits for the choice anyway makes it on its own thread, in the frame that asks
  // for it: a fresh worker for each shot measured 10-30 % more CPU for the same instructions.
  const auto launch = waitForPlan_ ? std::launch::deferred : std::launch::async;
  plan_ = std::async(launch, [this, from, strike = StrikeModel::Of(*ic), lead = lead_] {
    double cpu0 = ThreadCpuSeconds();
    PlannedShot shot = planner_->Plan(from, strike, lead);
    workerCpu_ = ThreadCpuSeconds() - cpu0;
    return shot;
  });
  phase_ = Phase::Planning;
}

bool Course_Bot::RealTime() const {
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
  double game = Time::unscaledTime() - gameStart_;
  // Too early to tell (the very first frames): wait, which is right either way.
  return game >= 0.25 && game < 1.5 * wall + 0.1;
}

void Course_Bot::TakePlan(PlannedShot shot) {
  report_.planCpuSeconds += workerCpu_;
  report_.planFrames = lab_->frames();
  report_.planRoughFrames = lab_->roughFrames();
  expectedEnd_ = shot.expected.end;
  expectedRest_ = shot.expected.restPosition;
  yaw_ = shot.yaw;
  power_ = shot.power;
  const Vector3& to = shot.expected.restPosition;
  const char* ends[] = {"rest", "holed", "fell", "timeout", "gave up"};
  char line[200];
  std::snprintf(line, sizeof line, "course bot: shot %d from (%.2f, %.2f, %.2f): yaw %.1f power %.2f, expects %s at (%.2f, %.2f, %.2f)",
                report_.strikes + 1, from_.x, from_.y, from_.z, yaw_, power_, ends[static_cast<int>(shot.expected.end)], to.x, to.y,
                to.z);
  Debug::Log(line);
}

bool Course_Bot::HandlePoints(float value, Vector2* now, Vector2* at) const {
  Slider* live = IC ? IC->LiveSlider() : nullptr;
  RectTransform* handle = live ? live->handleRect.get() : nullptr;
  RectTransform* area = handle ? handle->parentRect() : nullptr;
  if (!area || live->maxValue <= live->minValue) return false;
  *now = handle->localToScreen().Apply(handle->rect().center());
  Vector2 local;
  if (!area->ScreenPointToLocal(*now, &local)) return false;
  float t = Mathf::Clamp01((value - live->minValue) / (live->maxValue - live->minValue));
  using D = Slider::Direction;
  if (live->direction == D::RightToLeft || live->direction == D::TopToBottom) t = 1.0f - t;
  Rect r = area->rect();
  if (live->direction == D::LeftToRight || live->direction == D::RightToLeft) local.x = r.xMin() + t * r.width;
  else local.y = r.yMin() + t * r.height;
  *at = area->localToScreen().Apply(local);
  return true;
}

void Course_Bot::Finish(const std::string& note) {
  done_ = true;
  doneAt_ = Time::unscaledTime();
  phase_ = Phase::Finished;
  report_.seconds = Time::time() - startTime_;
  report_.note = note;
  if (Print) {
    if (PrintJson)
      std::printf("%s\n", report_.Json().c_str());
    else
      std::printf("level %d: %s in %d strikes, %.1f s%s%s\n", report_.level, report_.holed ? "holed" : "not holed", report_.strikes,
                  report_.seconds, note.empty() ? "" : " - ", note.c_str());
    std::fflush(stdout);
  }
  if (report_.stalled) std::fprintf(stderr, "course bot: level %d did not end: %s\n", report_.level, note.c_str());
  else if (!report_.holed && !note.empty()) Debug::Log("course bot: " + note);
}

}  // namespace game
