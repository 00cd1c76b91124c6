// Start-up to the main menu as a player sees it: splash, start-up scene, menu, with every frame
// drawn at 1280x720 (as in a window, offscreen GL) and real frame times. BM_StartToMenu/0 is a
// first start (an empty data folder: the sounds are rendered), /1 a later start (the cache is
// there). Counters: seconds to the menu, the slowest frame in milliseconds.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/app/platform_systems.h"
#include "platform/core/core.h"
#include "platform/prefs/player_prefs.h"
#include "scenes/scenes.h"

namespace {
using namespace qf;
using Clock = std::chrono::steady_clock;

struct StartUp {
  double toMenu = 0, slowest = 0;
};

bool RunToMenu(const std::string& dataDir, StartUp* out) {
  DataDir::Set(dataDir);
  std::string error;
  PlayerPrefs::Open(DataDir::File("prefs.db"), &error);
  Application::ResetQuit();
  bool ok = false;
  {
    Engine engine;
    SystemsConfig sc;
    sc.headless = true;
    sc.nullAudio = true;
    sc.drawEvery = 1;  // every frame drawn, as in a window
    if (!InstallPlatformSystems(engine, sc, &error)) return false;
    const auto start = Clock::now();
    engine.realClock = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    game::RegisterScenes();
    SceneManager::LoadScene(0);
    auto last = start;
    while (std::chrono::duration<double>(last - start).count() < 30.0) {
      auto now = Clock::now();
      engine.Frame(std::chrono::duration<float>(now - last).count());
      auto end = Clock::now();
      const double ms = std::chrono::duration<double, std::milli>(end - now).count();
      out->slowest = std::max(out->slowest, ms);
      if (std::getenv("QF_BENCH_SLOW_FRAMES") && ms > 50)
        std::fprintf(stderr, "slow frame %lld: %.1f ms in scene %d\n", engine.time.frameCount, ms,
                     SceneManager::GetActiveScene().buildIndex);
      last = now;
      GameObject* menu = GameObject::Find("Panel_Main_Menu");
      if (SceneManager::GetActiveScene().buildIndex == 2 && menu && menu->activeInHierarchy() &&
          !GameObject::Find("Loading_Screen")) {
        ok = true;
        break;
      }
    }
    out->toMenu = std::chrono::duration<double>(Clock::now() - start).count();
    ShutdownPlatformSystems(engine);
  }
  PlayerPrefs::Close();
  return ok;
}

void BM_StartToMenu(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const bool later = state.range(0) == 1;
  StartUp total;
  for (auto _ : state) {
    state.PauseTiming();
    char tmpl[] = "/tmp/qf-bench-start-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    if (later) {
      StartUp warm;
      RunToMenu(dir, &warm);  // the first start that fills the cache
    }
    state.ResumeTiming();
    StartUp s;
    if (!RunToMenu(dir, &s)) state.SkipWithError("the menu did not open");
    total.toMenu += s.toMenu;
    total.slowest = std::max(total.slowest, s.slowest);
    state.PauseTiming();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    state.ResumeTiming();
  }
  state.counters["to_menu_s"] = total.toMenu / static_cast<double>(state.iterations());
  state.counters["slowest_frame_ms"] = total.slowest;
}
BENCHMARK(BM_StartToMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
