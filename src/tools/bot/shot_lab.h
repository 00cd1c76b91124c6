// ShotLab: a scratch world for trying shots. It holds its own Engine and PhysicsWorld with the
// same course (loaded the same way the level loads it) and a ball built from the game's ball
// template, so a trial never touches the game's state. Before each trial the moving parts of the
// scratch course take the poses of the game's course, then the ball is struck as the shot
// controller would strike it and the world runs until the ball rests, falls, drops in the cup or
// the trial's time runs out.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/core.h"
#include "platform/physics/physics_types.h"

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
  enum class End { Rest, Holed, Fell, Timeout };
  End end = End::Timeout;
  qf::Vector3 restPosition{0.0f};
  float seconds = 0.0f;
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

  // lead: seconds the scratch course runs on (ball aside) before the strike, to try the shot
  // against a later phase of the moving parts.
  TrialResult Try(const qf::Vector3& from, float yawDegrees, float power, const StrikeModel& strike, float lead = 0.0f,
                  float maxSeconds = 14.0f);
  // The course has parts that move (seen when poses were last taken from the game).
  bool hasMovingParts() const { return moving_; }

  qf::Vector3 holePosition() const { return hole_; }
  float fallHeight() const { return fallHeight_; }
  // The walkthrough path of the scratch course (null when the course has none).
  qf::Spline* path() const;
  int trials() const { return trials_; }
  // Frames simulated in trials so far.
  long long frames() const { return frames_; }

 private:
  void SyncMovingParts();
  bool InCup(const qf::Vector3& p) const;

  qf::Engine& game_;
  qf::Ref<qf::GameObject> gameCourse_;
  std::unique_ptr<qf::Engine> scratch_;
  qf::GameObject* course_ = nullptr;
  qf::GameObject* ball_ = nullptr;
  qf::Vector3 hole_{0.0f};
  qf::Bounds cup_;
  float fallHeight_ = -3.0f;
  std::string error_;
  int trials_ = 0;
  long long frames_ = 0;
  bool moving_ = false;
};

}  // namespace game
