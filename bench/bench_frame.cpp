// Cost of one 60 Hz frame of the course scene with the ball rolling: physics and every component.
// BM_CourseSceneFrame (level 30, a mid-sized course) has no renderer; BM_CourseSceneFrameHeadless
// has the renderer and interface of a --headless run, which draw only captured frames;
// BM_CourseSceneFrameRendered/<level>/<samples> draws each frame at 1280x720 through the offscreen
// GL driver, for a mid-sized (30) and the largest (60) course.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "course/instantiate_environment.h"
#include "gameplay/input_control.h"
#include "platform/core/core.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/render_system.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "playerdata/player_keys.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"

namespace {
using namespace qf;

struct CourseFrame {
  std::unique_ptr<Engine> engine;
  game::Input_Control* ic = nullptr;
  float yaw = 0.0f;

  enum class Drawing { None, OnlyCaptured, EveryFrame };

  bool Open(Drawing drawing, int level, int samples = RenderOptions::kAutoSamples) {
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt(game::kSelectedLevel, level);
    for (const char* k : {game::kFirstControls, game::kInstructionsSwipeH, game::kInstructionsSwipeV, game::kInstructionsShoot})
      PlayerPrefs::SetInt(k, 1);
    PlayerPrefs::SetInt(game::kInputType, 1);
    PlayerPrefs::SetInt(game::kControlSide, 1);
    engine = std::make_unique<Engine>();
    // The scenery is made once per run of the game; each case is a run of its own.
    game::Instantiate_Environment::ResetForTests();
    if (drawing != Drawing::None) {
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
      RenderOptions ro;
      ro.headless = true;
      ro.drawOnlyCaptured = drawing == Drawing::OnlyCaptured;
      ro.msaaSamples = samples;
      std::string error;
      if (!RenderSystem::Install(*engine, ro, &error)) return false;
      engine->AddSystem<UiSystem>();
    }
    engine->AddSystem<PhysicsWorld>();
    game::RegisterScenes();
    SceneManager::LoadScene(game::kCourseSceneIndex);
    engine->RunSeconds(3.0f);
    GameObject* camUi = GameObject::FindWithTag("Cam_UI");
    ic = camUi ? camUi->GetComponent<game::Input_Control>() : nullptr;
    return ic && ic->BallR;
  }

  // Strikes whenever the ball rests, so the measured frames have it rolling.
  void KeepRolling() {
    if (!ic->BallR->IsSleeping()) return;
    yaw += 37.0f;
    Vector3 e = ic->Ball_Follower->eulerAngles();
    ic->Ball_Follower->SetEulerAngles({e.x, yaw, e.z});
    ic->LiveSlider()->SetValue(0.5f);
    engine->Frame(1.0f / 60.0f);
    ic->On_Shoot_Click();
  }
};

void RunFrames(benchmark::State& state, CourseFrame::Drawing drawing, int level,
               int samples = RenderOptions::kAutoSamples) {
  CourseFrame f;
  if (!f.Open(drawing, level, samples)) {
    state.SkipWithError("the course scene did not open");
    return;
  }
  double drawCalls = 0, triangles = 0, instanced = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.KeepRolling();
    state.ResumeTiming();
    f.engine->Frame(1.0f / 60.0f);
    if (auto* render = f.engine->GetSystem<RenderSystem>()) {
      drawCalls += render->stats().drawCalls;
      triangles += static_cast<double>(render->stats().triangles);
      instanced += render->stats().instancedCopies;
    }
  }
  if (drawing == CourseFrame::Drawing::EveryFrame) {
    state.counters["draw_calls"] = benchmark::Counter(drawCalls, benchmark::Counter::kAvgIterations);
    state.counters["triangles"] = benchmark::Counter(triangles, benchmark::Counter::kAvgIterations);
    // Objects drawn as copies in instanced draws (each such draw is one of the draw calls).
    state.counters["instanced"] = benchmark::Counter(instanced, benchmark::Counter::kAvgIterations);
  }
}

void BM_CourseSceneFrame(benchmark::State& state) { RunFrames(state, CourseFrame::Drawing::None, 30); }
BENCHMARK(BM_CourseSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_CourseSceneFrameHeadless(benchmark::State& state) { RunFrames(state, CourseFrame::Drawing::OnlyCaptured, 30); }
BENCHMARK(BM_CourseSceneFrameHeadless)->Unit(benchmark::kMicrosecond);

// Args: level, multisamples (-1: the default for the GL, off on a software rasteriser). CPU is
// the whole process's, the rasteriser's threads included.
void BM_CourseSceneFrameRendered(benchmark::State& state) {
  RunFrames(state, CourseFrame::Drawing::EveryFrame, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_CourseSceneFrameRendered)
    ->Args({30, -1})
    ->Args({60, -1})
    ->Args({30, 4})
    ->Args({60, 4})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

}  // namespace
BENCHMARK_MAIN();
