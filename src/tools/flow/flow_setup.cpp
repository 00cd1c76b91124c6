/*
 * Defines the command-line options for playing and recording flows and turns them into engine
 * systems. CheckFlows only tries to load the file, SetUpFlows loads it and hands the result to a
 * FlowRunner, and EndFlows closes whichever systems were added. No state is kept here between the
 * calls: the command line and the engine's system list carry it.
 */
#include "tools/flow/flow_setup.h"

#include <cstdio>

#include "platform/core/core.h"
#include "tools/flow/flow_file.h"
#include "tools/flow/flow_recorder.h"
#include "tools/flow/flow_runner.h"

namespace game {
using qf::OptionSpec;

std::vector<OptionSpec> FlowOptions() {
  using K = OptionSpec::Kind;
  return {
      {"flow", K::Text, "FILE", "play the steps of a flow file (YAML) like a player, exit 0 when all pass, 1 when one fails"},
      {"flow-out", K::Text, "DIR", "with --flow: folder for its screenshots (default: the current folder)", -1e300, 1e300, {},
       {"flow"}},
      {"flow-timeout", K::Float, "S", "with --flow: fail a flow still running after S seconds of game time (default 600)", 1.0,
       1e6, {}, {"flow"}},
      {"flow-realtime", K::Flag, "", "with --flow: keep game time to the wall clock (for flows that meet another game, such as a match)",
       -1e300, 1e300, {}, {"flow"}},
      {"record-flow", K::Text, "FILE", "write what the player does in this run as a flow file"},
  };
}

bool CheckFlows(const qf::CommandLine& cl) {
  if (!cl.Has("flow")) return true;
  Flow flow;
  std::string error;
  if (LoadFlowFile(cl.Text("flow"), &flow, &error)) return true;
  std::fprintf(stderr, "quillfen: invalid flow: %s\n", error.c_str());
  return false;
}

bool SetUpFlows(qf::Engine& engine, const qf::CommandLine& cl) {
  if (cl.Has("flow")) {
    Flow flow;
    std::string error;
    // CheckFlows discards the flow it parsed, so the file is read again here and can still be
    // refused, for instance when it changed in between.
    if (!LoadFlowFile(cl.Text("flow"), &flow, &error)) {
      std::fprintf(stderr, "quillfen: invalid flow: %s\n", error.c_str());
      return false;
    }
    FlowRunOptions o;
    o.outDir = cl.Text("flow-out", ".");
    o.timeoutSeconds = static_cast<float>(cl.Float("flow-timeout", 600.0));
    o.realtime = cl.Has("flow-realtime");
    engine.AddSystem<FlowRunner>(engine, std::move(flow), o);
  }
  // Independent of --flow: with both options the runner is added first, then the recorder.
  if (cl.Has("record-flow")) engine.AddSystem<FlowRecorder>(engine, cl.Text("record-flow"));
  return true;
}

void EndFlows(qf::Engine& engine) {
  // Each lookup gives null when its option was not used.
  if (auto* runner = engine.GetSystem<FlowRunner>()) runner->OnGameEnded();
  if (auto* recorder = engine.GetSystem<FlowRecorder>()) recorder->Write();
}

}  // namespace game
