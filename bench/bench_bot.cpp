// What the course bot's planning costs: each case plays a whole shipped course with the bot
// (headless, as `quillfen-course validate` does) and reports per strike the frames simulated in
// trials, the CPU seconds spent choosing the shot, and the simulated frames per frame the played
// shot rolled. Levels: a short static course (10), a mid-sized one (30), and moving parts (27, 60).
#include <benchmark/benchmark.h>

#include "scenes/scenes.h"
#include "tools/bot/course_run.h"

namespace {

void BM_BotStrike(benchmark::State& state) {
  game::CourseRunOptions o;
  o.level = static_cast<int>(state.range(0));
  o.registerScenes = game::RegisterScenes;
  double strikes = 0, frames = 0, cpu = 0, rolled = 0, holed = 0;
  for (auto _ : state) {
    game::CourseRunResult r = game::RunCourseBot(o);
    if (!r.error.empty()) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    strikes += r.report.strikes;
    frames += static_cast<double>(r.report.planFrames);
    cpu += r.report.planCpuSeconds;
    rolled += static_cast<double>(r.report.rollFrames);
    holed += r.report.holed ? 1 : 0;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["strikes"] = strikes / n;
  state.counters["holed"] = holed / n;
  state.counters["sim_frames_per_strike"] = strikes > 0 ? frames / strikes : 0;
  state.counters["plan_cpu_ms_per_strike"] = strikes > 0 ? 1000.0 * cpu / strikes : 0;
  state.counters["sim_per_played_frame"] = rolled > 0 ? frames / rolled : 0;
}
BENCHMARK(BM_BotStrike)->Arg(10)->Arg(30)->Arg(27)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
