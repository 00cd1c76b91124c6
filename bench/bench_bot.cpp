// What the course bot's planning costs: each case plays a whole shipped course with the bot
// (headless, as `quillfen-course validate` does) and reports per strike the frames simulated in
// trials, the CPU seconds spent choosing the shot, and the simulated frames per frame the played
// shot rolled; and the planning CPU per simulated frame. Levels: a short static course (10), a
// mid-sized one (30), and moving parts (27, 60).
// BM_BotFrameTimes measures what a player would see: the longest frames while it plans.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "flow/build_order.h"
#include "platform/core/core.h"
#include "platform/physics/physics_world.h"
#include "tools/bot/course_bot.h"

#include "scenes/scenes.h"
#include "tools/bot/course_run.h"

namespace {

void BM_BotStrike(benchmark::State& state) {
  game::CourseRunOptions o;
  o.level = static_cast<int>(state.range(0));
  o.registerScenes = game::RegisterScenes;
  double strikes = 0, frames = 0, rough = 0, cpu = 0, rolled = 0, holed = 0;
  for (auto _ : state) {
    game::CourseRunResult r = game::RunCourseBot(o);
    if (!r.error.empty()) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    strikes += r.report.strikes;
    frames += static_cast<double>(r.report.planFrames);
    rough += static_cast<double>(r.report.planRoughFrames);
    cpu += r.report.planCpuSeconds;
    rolled += static_cast<double>(r.report.rollFrames);
    holed += r.report.holed ? 1 : 0;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["strikes"] = strikes / n;
  state.counters["holed"] = holed / n;
  state.counters["sim_frames_per_strike"] = strikes > 0 ? frames / strikes : 0;
  // Of those, the rough ranking trials' frames (one physics substep per fixed step).
  state.counters["rough_frames_per_strike"] = strikes > 0 ? rough / strikes : 0;
  state.counters["plan_cpu_ms_per_strike"] = strikes > 0 ? 1000.0 * cpu / strikes : 0;
  // What one simulated frame of the scratch world costs (CPU of the planning per trial frame).
  state.counters["plan_cpu_us_per_sim_frame"] = frames > 0 ? 1e6 * cpu / frames : 0;
  state.counters["sim_per_played_frame"] = rolled > 0 ? frames / rolled : 0;
}
BENCHMARK(BM_BotStrike)->Arg(10)->Arg(30)->Arg(27)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(1);

// The longest game frames while the bot plays a course in real time (60 Hz, each frame paced by
// the clock, as in a window): /0 chooses each shot inside the frame that needs it (as before the
// worker), /1 on the worker while the game plays on.
void BM_BotFrameTimes(benchmark::State& state) {
  const bool worker = state.range(0) != 0;
  double longest = 0, later = 0, over50 = 0, frames = 0, holed = 0, strikes = 0;
  for (auto _ : state) {
    game::UseBotPlayPrefs(30);
    qf::Engine engine;
    engine.AddSystem<qf::PhysicsWorld>();
    game::RegisterScenes();
    qf::SceneManager::LoadScene(game::kCourseSceneIndex);
    engine.RunFrames(1);
    game::Course_Bot* bot = nullptr;
    qf::BuildBatch([&] {
      bot = qf::GameObject::Create("Course_Bot")->AddComponent<game::Course_Bot>();
      bot->Print = false;
      bot->PlanInFrame = !worker;
    });
    qf::Ref<game::Course_Bot> ref(bot);
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    for (int i = 0; i < 60 * 120 && ref && !ref->done(); ++i) {
      auto t0 = Clock::now();
      engine.Frame(1.0f / 60.0f);
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      longest = std::max(longest, ms);
      // After the first strike the level is built and running: what is left is planning.
      if (ref && ref->report().strikes > 0) later = std::max(later, ms);
      over50 += ms > 50.0 ? 1 : 0;
      frames += 1;
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
    holed += ref && ref->report().holed ? 1 : 0;
    strikes += ref ? ref->report().strikes : 0;
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["frames_over_50ms"] = over50;
  state.counters["longest_after_first_strike_ms"] = later;
  state.counters["frames"] = frames;
  state.counters["holed"] = holed;
  state.counters["strikes"] = strikes;
}
BENCHMARK(BM_BotFrameTimes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
