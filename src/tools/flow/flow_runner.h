// FlowRunner: plays a flow in the running game. An engine system installed after the input and
// interface systems: at each frame begin it reads the screen as laid out for this frame and sends
// simulated fingers and keys, which the input system delivers at the next frame begin exactly as
// a player's would arrive (so whatever covers an element takes a tap meant for it). Waits count
// game time (unscaled, so a paused game still counts). A failing step prints the file, the line,
// what was expected and the texts that were visible, saves a screenshot of that frame and ends the
// run with exit code 1; a finished flow ends it with 0.
#pragma once

#include <chrono>

#include <string>

#include "platform/core/core.h"
#include "tools/flow/flow_file.h"

namespace game {

class Course_Bot;
struct ScreenElement;

struct FlowRunOptions {
  std::string outDir = ".";     // takeScreenshot pictures and the failure screenshot
  float timeoutSeconds = 600.0f;  // the whole flow, game time
  bool quiet = false;           // no line per step on standard output
  // Game time never runs ahead of the clock on the wall (headless runs are otherwise as fast as
  // the machine allows); for flows that talk to another process, such as a match.
  bool realtime = false;
};

class FlowRunner final : public qf::EngineSystem {
 public:
  FlowRunner(qf::Engine& engine, Flow flow, FlowRunOptions options);

  void OnFrameBegin() override;
  // Called once the loop has ended: a flow cut short by the game quitting fails.
  void OnGameEnded();

  bool finished() const { return finished_; }
  bool failed() const { return failed_; }
  const std::string& failure() const { return failure_; }
  int stepIndex() const { return step_; }

 private:
  enum class Finger { Idle, Down, Up, Settle };
  void Tick();
  void BeginStep();
  void NextStep();
  void Fail(const std::string& what);
  void Pass();
  float StepTime() const { return elapsed_ - stepStart_; }

  // One step kind per function; each returns when the step needs more frames.
  void TapOrPress(const FlowStep& s);
  void Swipe(const FlowStep& s);
  void Key(const FlowStep& s);
  void WaitForTarget(const FlowStep& s, bool visible, bool isAssert);
  void AssertStored(const FlowStep& s);
  void Screenshot(const FlowStep& s);
  void PlayHole(const FlowStep& s);
  // A tip is up during playHole: tap its button as a player would.
  bool PassTip();

  // Queues a finger down at p; the finger comes up after holdSeconds.
  void Press(qf::Vector2 p, float holdSeconds);
  // Advances a press started by Press(); true once the finger is up and the tap has landed.
  bool PressDone();

  qf::Engine& engine_;
  Flow flow_;
  FlowRunOptions options_;
  size_t step_ = 0;
  bool started_ = false;
  bool finished_ = false;
  bool failed_ = false;
  std::string failure_;
  float elapsed_ = 0.0f;
  float stepStart_ = 0.0f;
  int phase_ = 0;
  // The finger in use.
  Finger finger_ = Finger::Idle;
  qf::Vector2 fingerAt_{0.0f};
  float fingerDownAt_ = 0.0f;
  float holdSeconds_ = 0.0f;
  // playHole
  qf::Ref<Course_Bot> bot_;
  std::chrono::steady_clock::time_point wallStart_{};
  float tipBlockedSince_ = -1.0f;
  float botDoneAt_ = -1.0f;
};

}  // namespace game
