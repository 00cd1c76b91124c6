// A flow: a YAML list of steps that drive the game as a player would (tap what is on screen by its
// text or object name, swipe, press keys, wait, let the course bot play a hole) and check what
// must be on screen or in the player's data. Parsing checks every step before anything runs; an
// error names the file and the 1-based line. `runFlow` pieces are read at load time and their
// steps spliced in, each keeping its own file and line.
#pragma once

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/key_code.h"
#include "platform/prefs/prefs_value.h"

namespace game {

// What a step looks for on screen.
struct FlowTarget {
  enum class Kind { None, Text, Regex, Id, Point };
  Kind kind = Kind::None;
  std::string value;   // the text, the pattern or the object name as written
  std::regex pattern;  // Regex: matched against the whole shown text
  qf::Vector2 point{0.0f};  // Point: fractions of the screen from the top-left corner
  int index = -1;      // among several matches in reading order; -1: the topmost
  std::string Describe() const;
};

struct FlowStep {
  enum class Kind {
    TapOn, LongPress, AssertVisible, AssertNotVisible, Swipe, Back, Key, WaitFor, Wait, PlayHole, AssertStored,
    TakeScreenshot
  };
  Kind kind = Kind::Wait;
  std::string file;  // the flow file this step was written in
  int line = 0;      // 1-based
  std::string via;   // "main.yaml:4" when spliced in by runFlow (innermost last)

  FlowTarget target;      // tapOn, longPress, assert*, waitFor
  bool waitVisible = true;  // waitFor: visible (true) or notVisible
  float timeout = 10.0f;  // seconds of game time to wait for the target
  bool optional = false;  // a target that never shows is no failure
  qf::Vector2 start{0.0f}, end{0.0f};  // swipe: fractions from the top-left corner
  float durationMs = 0.0f;             // swipe, longPress
  qf::KeyCode key = qf::KeyCode::None;  // key, back
  std::string keyName;
  float seconds = 0.0f;  // wait
  int strikes = -1;      // playHole: at most this many strikes (-1: until the level ends)
  std::string storeKey;  // assertStored
  qf::PrefsValue equals;
  float tolerance = 0.0f;  // assertStored of a float
  std::string name;        // takeScreenshot: file name without .png

  std::string Where() const;  // "file:line" (with "via ..." when spliced in)
  std::string Describe() const;  // the step as written, e.g. tapOn "PLAY"
};

struct Flow {
  std::string file;
  std::vector<FlowStep> steps;
};

// Reads a flow file (and the pieces it runs). On failure returns false with "FILE:LINE: what".
bool LoadFlowFile(const std::string& path, Flow* flow, std::string* error);
// Parses flow text as if read from `path` (runFlow paths are relative to its folder).
bool ParseFlowText(const std::string& text, const std::string& path, Flow* flow, std::string* error);

// The key name as a flow writes it (F11, Escape, Space, A, 7, ...); None when unknown.
qf::KeyCode KeyFromName(const std::string& name);

}  // namespace game
