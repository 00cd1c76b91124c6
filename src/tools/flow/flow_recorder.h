// FlowRecorder: writes what a person does in this run as a flow, so a fault found by hand can be
// replayed headless. An engine system after the input and interface systems; each frame it reads
// the fingers and keys as the game received them. A short touch that stays put is a tapOn of what
// it hit: its shown text when that text is on screen once (else with an index), the object's name
// when it shows no text, the point when it hit no control; a long one is a longPress; a touch
// that moves is a swipe between its points. Escape is `back`, other keys `key`. The game time
// between two actions becomes a `wait`. The file is rewritten after every action, so a run that
// is killed keeps what it did up to then.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace game {

class FlowRecorder final : public qf::EngineSystem {
 public:
  FlowRecorder(qf::Engine& engine, std::string path);

  void OnFrameBegin() override;
  // Writes the flow recorded so far; false (with a log line) when the file cannot be written.
  bool Write();
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  struct Press {
    qf::Vector2 start{0.0f};
    qf::Vector2 last{0.0f};
    float at = 0.0f;
    float travel = 0.0f;
    std::string target;  // the tapOn argument for what the finger landed on
  };
  void Add(float at, const std::string& step);
  std::string TargetAt(qf::Vector2 p) const;

  qf::Engine& engine_;
  std::string path_;
  float elapsed_ = 0.0f;
  float lastActionEnd_ = 0.0f;
  std::map<int, Press> presses_;
  std::vector<std::string> lines_;
};

}  // namespace game
