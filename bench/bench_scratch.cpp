// What one simulated frame of the course bot's scratch world costs. BM_ScratchFrame/<level> opens
// a shipped course headless (as a bot run does), builds the bot's physics-only scratch copy of it
// and strikes a fixed fan of trial shots from the ball's start (24 aims × 2 powers, each trial
// run until the ball rests, falls, is holed or its time runs out). It reports the frames the
// trials simulated and the CPU per simulated frame. Unlike a bot run it does not depend on how
// fast the machine is, so it also suits an instruction-count profile (valgrind --tool=callgrind).
#include <benchmark/benchmark.h>

#include <ctime>

#include "course/enable_track.h"
#include "flow/build_order.h"
#include "gameplay/input_control.h"
#include "platform/core/core.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "scenes/scenes.h"
#include "tools/bot/course_run.h"
#include "tools/bot/shot_lab.h"

namespace {

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_ScratchFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  // Single play of the level, past the first-time tips, as the bot's own runs set it up.
  game::UseBotPlayPrefs(level);
  qf::Engine engine;
  engine.AddSystem<qf::PhysicsWorld>();
  game::RegisterScenes();
  qf::SceneManager::LoadScene(game::kCourseSceneIndex);
  engine.RunFrames(1);
  game::Input_Control* ic = nullptr;
  bool ready = engine.RunUntil(
      [&] {
        qf::GameObject* camUi = qf::GameObject::FindWithTag("Cam_UI");
        ic = camUi ? camUi->GetComponent<game::Input_Control>() : nullptr;
        return ic && ic->Ball && ic->BallR && ic->BallR->IsSleeping() && !ic->BallR->isKinematic();
      },
      20.0f);
  auto* loader = engine.FindObjectOfType<game::Enable_Track>();
  if (!ready || !loader || !loader->Track) {
    state.SkipWithError("the course did not open with the ball ready");
    return;
  }
  game::ShotLab lab(engine, loader->Track.get(), level);
  if (!lab.ready()) {
    state.SkipWithError(lab.error().c_str());
    return;
  }
  lab.Capture(ic->Ball->gameObject());
  const qf::Vector3 from = ic->Ball->position();
  const game::StrikeModel strike = game::StrikeModel::Of(*ic);
  double frames = 0, cpu = 0;
  for (auto _ : state) {
    long long f0 = lab.frames();
    double c0 = ThreadCpuSeconds();
    for (int aim = 0; aim < 24; ++aim)
      for (float power : {0.45f, 1.0f}) benchmark::DoNotOptimize(lab.Try(from, 15.0f * aim, power, strike));
    cpu += ThreadCpuSeconds() - c0;
    frames += static_cast<double>(lab.frames() - f0);
  }
  state.counters["sim_frames"] = frames / static_cast<double>(state.iterations());
  state.counters["cpu_us_per_sim_frame"] = frames > 0 ? 1e6 * cpu / frames : 0;
}
BENCHMARK(BM_ScratchFrame)->Arg(10)->Arg(30)->Arg(27)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
