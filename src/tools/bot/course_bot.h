// Course_Bot: plays the open course through the real controls only — it turns the aim pivot,
// sets the live power slider and calls On_Shoot_Click — choosing each shot in a ShotLab of its
// own. It stops when the level ends (holed or failed), when the ball never settles, or when its
// own time limit passes, and then reports {"level","holed","strikes","seconds"}. It only reads the
// game's public state (the shot controller, the level manager's screen and panels); the game
// does not know it.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "tools/bot/shot_lab.h"
#include "tools/bot/shot_planner.h"
#include "platform/core/core.h"

namespace game {

class ShotLab;
class ShotPlanner;
class Input_Control;
class UI_Manager;

class Course_Bot : public qf::Component {
 public:
  struct Report {
    int level = 0;
    bool holed = false;
    int strikes = 0;
    float seconds = 0.0f;
    bool strikeLimit = false;  // stopped after MaxStrikes strikes, the level still going
    bool stalled = false;      // gave up on a level that did not move on (no strike, no rest, no result)
    std::string note;  // why the run ended when the ball was not holed
    // What planning cost: frames simulated in trials, CPU seconds spent choosing shots, and the
    // game frames the played shots rolled for.
    long long planFrames = 0;
    long long planRoughFrames = 0;  // of which rough (ranking) frames, a third of the cost each
    double planCpuSeconds = 0.0;
    long long rollFrames = 0;
    // Each shot played: what its trial said and where the ball really stopped (for a holed
    // ball, the cup; for the shot that ended the level otherwise, where it was then).
    struct Shot {
      float yaw = 0.0f, power = 0.0f;
      TrialResult::End expected = TrialResult::End::Rest;
      qf::Vector3 expectedRest{0.0f};
      bool holed = false;
      qf::Vector3 rest{0.0f};
    };
    std::vector<Shot> shots;
    std::string Json() const;
  };

  float TimeLimit = 240.0f;        // game seconds for the whole level
  float RestTimeout = 25.0f;       // a shot whose ball has not settled by then ends the run
  // Real seconds without a new strike (the controls never come back, the ball never rests, the
  // game's clock stopped) after which the level counts as stalled and the run ends. Counted on the
  // engine's real clock, which keeps going when game time does not.
  float StallSeconds = 120.0f;
  // Ask the app to quit once the report is out and the level's result panel has been on screen
  // for a second (at once when no result is coming): exit 0 when the level ended, 3 when it
  // stalled or no result came.
  bool QuitWhenDone = false;
  bool PrintJson = false;          // print the report as one JSON line, else a readable line
  bool Print = true;
  int MaxStrikes = -1;             // stop once this many strikes have come to rest (-1: no limit)
  // Pull the live power slider with a simulated finger (down on its handle, drag, let go) instead
  // of setting it, so the strike takes the player's input path; needs the input and interface
  // systems. A slider that a finger cannot reach then gets no strike, as for a player.
  bool StrikeWithFinger = false;
  // Shots are chosen on a worker thread. When the game runs in real time (a window) it plays on
  // meanwhile and the strike comes PlanAheadFrames frames after the moment the choice started
  // from; a choice not ready by then is made again further ahead, so no frame waits for it. When
  // frames run faster than real time (headless checks) the game waits for the choice, made on
  // the game's thread, so a course plays the same on any machine. PlanInFrame makes a real-time
  // game wait too.
  int PlanAheadFrames = 30;
  bool PlanInFrame = false;

  bool done() const { return done_; }
  const Report& report() const { return report_; }

  Course_Bot();
  ~Course_Bot() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  // WaitReady → Capture (the game's state is taken at the end of that frame and the shot chosen,
  // on the worker, for a strike a fixed number of frames later) → Planning → Aim → Strike or
  // Pull → Rolling.
  enum class Phase { WaitReady, Capture, Planning, Aim, Strike, Pull, Rolling, Finished };
  void Finish(const std::string& note);
  bool Ready() const;
  // The result panel is up, or the level ended without one coming.
  bool ResultOnScreen() const;
  void QuitAfterResult();

  qf::Ref<Input_Control> IC;
  qf::Ref<UI_Manager> UM;
  bool BuildLab();
  qf::Ref<qf::GameObject> course_;  // the game's course, which the scratch copy is made from
  std::unique_ptr<ShotLab> lab_;
  std::unique_ptr<ShotPlanner> planner_;
  Phase phase_ = Phase::WaitReady;
  float startTime_ = 0.0f;
  float shotTime_ = 0.0f;
  double lastProgress_ = 0.0;  // real time of the start or the last strike
  float yaw_ = 0.0f, power_ = 0.0f;
  qf::Vector3 from_{0.0f};
  TrialResult::End expectedEnd_ = TrialResult::End::Rest;
  qf::Vector3 expectedRest_{0.0f};
  int waitFrames_ = 0;
  long long strikeFrame_ = 0;  // the frame whose Update strikes, as the trial assumed
  int pullStep_ = 0;
  qf::Vector2 pullFrom_{0.0f}, pullTo_{0.0f};
  // Where the handle's centre is on screen now, and where it would be at `value`.
  bool HandlePoints(float value, qf::Vector2* now, qf::Vector2* at) const;
  bool done_ = false;
  float doneAt_ = 0.0f;
  float resultSince_ = -1.0f;
  Report report_;
  // The choice in progress on the worker (declared last: it is waited for before the lab goes).
  std::future<PlannedShot> plan_;
  double workerCpu_ = 0.0;  // CPU seconds of the last choice, written by the worker before it ends
  int lead_ = 0;
  int planAhead_ = 30;
  bool late_ = false;
  bool waitForPlan_ = true;
  std::chrono::steady_clock::time_point wallStart_;
  double gameStart_ = 0.0;
  // Frames have kept to the wall clock since the start (a window), not run ahead of it.
  bool RealTime() const;
  void TakePlan(PlannedShot shot);
};

}  // namespace game
