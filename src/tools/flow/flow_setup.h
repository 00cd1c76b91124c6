// The flow options of the game's command line and their set-up in a run:
//   --flow FILE [--flow-out DIR] [--flow-timeout S]   play a flow, exit 0 (passed), 1 (failed)
//   --record-flow FILE                                 write what the player does as a flow
// An unreadable or invalid flow file is refused before the first scene loads (exit 2).
#pragma once

#include <vector>

#include "platform/app/command_line.h"

namespace qf {
class Engine;
}

namespace game {

std::vector<qf::OptionSpec> FlowOptions();
// Reads the --flow file: false (after printing why) when it cannot run.
bool CheckFlows(const qf::CommandLine& cl);
// False when the run must not start: the reason has been printed.
bool SetUpFlows(qf::Engine& engine, const qf::CommandLine& cl);
// At the end of the run: a flow cut short fails, a recording is written.
void EndFlows(qf::Engine& engine);

}  // namespace game
