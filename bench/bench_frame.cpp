// Cost of one 60 Hz frame of the course scene with the ball rolling: a mid-sized course (level
// 30), physics and every component, headless. BM_CourseSceneFrame has no renderer;
// BM_CourseSceneFrameRendered draws each frame at 1280x720 through the offscreen GL driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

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

  bool Open(bool render) {
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt(game::kSelectedLevel, 30);
    for (const char* k : {game::kFirstControls, game::kInstructionsSwipeH, game::kInstructionsSwipeV, game::kInstructionsShoot})
      PlayerPrefs::SetInt(k, 1);
    PlayerPrefs::SetInt(game::kInputType, 1);
    PlayerPrefs::SetInt(game::kControlSide, 1);
    engine = std::make_unique<Engine>();
    if (render) {
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
      RenderOptions ro;
      ro.headless = true;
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

void RunFrames(benchmark::State& state, bool render) {
  CourseFrame f;
  if (!f.Open(render)) {
    state.SkipWithError("the course scene did not open");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    f.KeepRolling();
    state.ResumeTiming();
    f.engine->Frame(1.0f / 60.0f);
  }
}

void BM_CourseSceneFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_CourseSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_CourseSceneFrameRendered(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_CourseSceneFrameRendered)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
BENCHMARK_MAIN();
