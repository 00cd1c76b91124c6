// ShotLab: a scratch world for trying shots. It holds its own Engine and PhysicsWorld with the
// same course (loaded the same way the level loads it) and a ball built from the game's ball
// template, so a trial never touches the game's state. The scratch world is physics only: the
// course keeps its colliders, bodies, moving parts and devices, the ball its body and its rest
// rule; meshes and looks are dropped. Capture() takes the game's state at one moment (on the
// game's thread); every trial then starts from exactly that moment (CourseMirror), strikes the
// ball as the shot controller would `leadFrames` frames later, and runs the world until the ball
// rests, falls, drops in the cup, the trial's time runs out, or the caller's check gives it up.
// After Capture() a lab touches nothing of the game, so trials may run on another thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics_types.h"
#include "tools/bot/course_mirror.h"

namespace qf {
class Spline;
}

namespace game {

class Input_Control;

struct StrikeModel {
  float minForce = 1.0f;
  float maxForce = 25.0f;
  qf::ForceMode mode = qf::ForceMode::Impulse;
  qf::Vector3 spin{0.0f, 0.0f, 1.0f};
  // Strike fraction for a power value (the controller's PowerCurve).
  std::function<float(float)> curve = [](float p) { return p; };

  static StrikeModel Of(const Input_Control& ic);
};

struct TrialResult {
  enum class End { Rest, Holed, Fell, Timeout, GaveUp };
  End end = End::Timeout;
  qf::Vector3 restPosition{0.0f};  // where the ball ended (or was when the trial stopped)
  qf::Vector3 velocity{0.0f};      // the ball's velocity then
  float seconds = 0.0f;
};

struct TrialLimits {
  float maxSeconds = 14.0f;
  // Asked every tenth of a second with the ball's position and speed: true ends the trial as
  // GaveUp (it can no longer do better than a shot already found).
  std::function<bool(const qf::Vector3& position, float speed)> giveUp;
};

class ShotLab {
 public:
  // Loads the course of level `level` (from the game engine's template of that name, or the
  // course file) into a new scratch engine. The game engine stays current afterwards.
  ShotLab(qf::Engine& game, qf::GameObject* gameCourse, int level);
  ~ShotLab();
  ShotLab(const ShotLab&) = delete;

  bool ready() const { return ball_ != nullptr; }
  const std::string& error() const { return error_; }

  // Takes the game's state now: its course, its clock and its ball's own rules (on the game's
  // thread, between two of its frames' updates, as the bot does from its Update).
  void Capture(qf::GameObject* gameBall);
  // Strikes from `from` `leadFrames` frames after the captured moment (or after `start`, a
  // state of the scratch course kept by KeepScratchState).
  TrialResult Try(const qf::Vector3& from, float yawDegrees, float power, const StrikeModel& strike, int leadFrames = 0,
                  const TrialLimits& limits = {}, const CourseMirror* start = nullptr);
  // Runs the captured moment on by `frames` frames with the ball resting at `at` (as the game
  // will while the shot is chosen and aimed); trials then start from there.
  void RunOn(const qf::Vector3& at, int frames);
  // The scratch course as the last trial left it (a pane it broke, a pad it used, the parts where
  // they moved to), for judging a shot that would follow that one.
  std::shared_ptr<CourseMirror> KeepScratchState();
  // A ball resting at `p` lies against an unbroken pane: struck from there it cannot break it (a
  // pane breaks on a fresh hit), so the spot costs a stroke to back off from.
  bool AgainstPane(const qf::Vector3& p) const;
  // The last trial changed what the course shows (it broke a pane).
  bool lastTrialChangedCourse() const { return changed_; }
  // The course has parts that move or keep state.
  bool hasMovingParts() const { return mirror_.hasMovingParts(); }

  qf::Vector3 holePosition() const { return hole_; }
  float fallHeight() const { return fallHeight_; }
  // The walkthrough path of the scratch course (null when the course has none).
  qf::Spline* path() const;
  // Rough trials (for ranking shots) run one physics substep per fixed step instead of the game's
  // own: about a third of the cost, and a little off. A shot to be played is always tried exactly.
  void SetRough(bool rough);
  bool rough() const { return rough_; }
  int trials() const { return trials_; }
  // Frames simulated in trials so far.
  long long frames() const { return frames_; }
  // Of those, frames simulated in rough trials.
  long long roughFrames() const { return roughFrames_; }

 private:
  struct BallRules {
    float minHeight = 0.0f;
    bool started = false;
    float drag = 0.0f, angularDrag = 0.0f, mass = 1.0f;
    qf::Quaternion rotation{1, 0, 0, 0};
  };
  void ResetBall(const qf::Vector3& at);
  bool InCup(const qf::Vector3& p) const;

  qf::Engine& game_;
  std::unique_ptr<qf::Engine> scratch_;
  CourseMirror mirror_;
  std::shared_ptr<CourseMirror> base_;  // the capture run on (RunOn), or null
  BallRules ballRules_;
  qf::GameObject* course_ = nullptr;
  qf::GameObject* ball_ = nullptr;
  qf::Component* cupWatch_ = nullptr;
  qf::Component* magnet_ = nullptr;
  std::vector<qf::GameObject*> panes_;  // the whole panes of the course's glass
  qf::Vector3 hole_{0.0f};
  qf::Bounds cup_;
  float fallHeight_ = -3.0f;
  std::string error_;
  int exactSubsteps_ = 5;  // the game's substeps per fixed step
  bool rough_ = false;
  int trials_ = 0;
  long long frames_ = 0;
  long long roughFrames_ = 0;
  bool changed_ = false;
};

}  // namespace game
