// The app runner: parses the command line, opens the data folder, the log and the player's
// preferences, installs the platform systems (input, renderer, interface, audio, physics),
// lets the game register its scenes and templates, and runs the frame loop until the game quits
// or the requested number of frames or seconds has run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/app/command_line.h"

namespace qf {

class Engine;

struct GameDefinition {
  std::string program = "quillfen";
  std::string summary;
  std::vector<OptionSpec> options;  // the game's own options, beside the runner's
  // Checks the options' own inputs (files they name) before anything starts: false when the run
  // must not start (exit 2; the game has printed why).
  std::function<bool(const CommandLine& cl)> check;
  // Registers scenes and templates; returns false with a message for an unusable option value
  // (the run exits 2; an empty message means the game has printed its own).
  std::function<bool(Engine& engine, const CommandLine& cl, std::string* error)> setup;
  // Runs once when the loop has ended, before the preferences are closed; an Application::Quit
  // code it sets is the run's exit code.
  std::function<void(Engine& engine)> shutdown;
  int firstScene = 0;
  // Picks the first scene from the options (a designer's shortcut); firstScene when unset.
  std::function<int(const CommandLine& cl)> firstSceneFor;
};

int RunApp(int argc, char** argv, const GameDefinition& game);

}  // namespace qf
