/*
 * Runs the whole program from argv to exit code. Options are checked first, then the data folder,
 * log and preferences open, then the engine gets its systems and the game's setup, and the frame
 * loop turns until a quit, a stop signal or a limit. Closing goes in the reverse order. Headless
 * runs advance by a fixed step and windowed runs by the real clock, which decides how frames and
 * seconds are counted.
 */
#include "platform/app/app_runner.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/app/platform_systems.h"
#include "platform/core/core.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/render_system.h"

namespace qf {
namespace {

// The handler only sets this flag, as little else is allowed inside a signal handler. The loop
// reads it before each frame, so Ctrl+C still goes through the normal shutdown and saves the
// preferences.
volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int) { g_stopSignal = 1; }

void AddRunnerOptions(CommandLine& cl) {
  using K = OptionSpec::Kind;
  cl.Add({"help", K::Flag, "", "show this help and exit"});
  cl.Add({"data-dir", K::Text, "DIR", "keep the player's data in DIR (default $XDG_DATA_HOME/quillfen)"});
  cl.Add({"headless", K::Flag, "", "run without a window or sound; frames are drawn only for pictures"});
  // The upper bound of 1e9 keeps the count within an int, which CommandLine::Int casts to.
  cl.Add({"frames", K::Int, "N", "run N frames, then exit", 1, 1e9});
  cl.Add({"seconds", K::Float, "S", "run S seconds, then exit", 0.0, 1e7});
  cl.Add({"screenshot", K::Text, "FILE", "write a PNG of the last frame to FILE when the run ends"});
  cl.Add({"render-every", K::Int, "N", "with --headless: also draw every N-th frame (with --screenshot, each saved as FILE-<frame>.png)",
          1, 1e9, {}, {"headless"}});
  cl.Add({"fullscreen", K::Flag, "", "start in fullscreen (F11 toggles)"});
  cl.Add({"window-size", K::Text, "WxH", "open the window (or the offscreen picture) at W by H pixels (default 1280x720)"});
  cl.Add({"mute", K::Flag, "", "run without sound"});
  cl.Add({"frame-times", K::Text, "FILE", "write each frame's number, start time (s), length (ms) and scene to FILE"});
}

// "640x360" -> 640, 360; false for anything else or a size outside 160..7680 by 120..4320.
bool ParseWindowSize(const std::string& text, int* w, int* h) {
  int a = 0, b = 0;
  char x = 0, extra = 0;
  // Exactly three fields must match: the fourth is there to catch trailing text, so "640x360p"
  // gives 4 and "640x" gives 2, and both are refused.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (a < 160 || a > 7680 || b < 120 || b > 4320) return false;
  *w = a;
  *h = b;
  return true;
}

// shot.png -> shot-000120.png: one picture of a headless run's frame 120.
std::string NumberedPicture(const std::string& path, long long frame) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "-%06lld", frame);
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder: "out.d/shot" becomes "out.d/shot-000120", not
  // a split folder name.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + digits;
  return path.substr(0, dot) + digits + path.substr(dot);
}

}  // namespace

// Returns 0 for help, 2 when the run is refused before the loop, and otherwise the game's exit
// code, or 1 if that is 0 and the final screenshot failed.
int RunApp(int argc, char** argv, const GameDefinition& game) {
  const auto runStart = std::chrono::steady_clock::now();
  CommandLine cl;
  AddRunnerOptions(cl);
  for (auto& o : game.options) cl.Add(o);
  std::string error;
  if (!cl.Parse(argc, argv, &error)) {
    std::fprintf(stderr, "%s: %s (see --help)\n", game.program.c_str(), error.c_str());
    return 2;
  }
  if (cl.Has("help")) {
    std::printf("%s", cl.Usage(game.program, game.summary).c_str());
    return 0;
  }

  int windowW = 1280, windowH = 720;
  if (cl.Has("window-size") && !ParseWindowSize(cl.Text("window-size"), &windowW, &windowH)) {
    std::fprintf(stderr, "%s: --window-size wants WxH, e.g. 640x360 (see --help)\n", game.program.c_str());
    return 2;
  }

  // Comes before the data folder is opened, so a refused run gets no further than its options.
  if (game.check && !game.check(cl)) return 2;
  if (!DataDir::Init(cl.Text("data-dir"), &error)) {
    std::fprintf(stderr, "%s: %s\n", game.program.c_str(), error.c_str());
    return 2;
  }
  Debug::OpenLogFile(DataDir::File("quillfen.log"));
  Debug::Log("Quillfen Rally " + Application::version() + ", data folder " + DataDir::Path());
  // A failure here is logged but does not stop the run, unlike a data folder that cannot be used.
  if (!PlayerPrefs::Open(DataDir::File(PrefsStore::kFileName), &error))
    Debug::LogError("player data is not durable this run: " + error);

  const bool headless = cl.Has("headless");
  Application::SetHeadless(headless);
  Application::ResetQuit();

  // The inner scope destroys the engine before PlayerPrefs::Close below, so whatever ends with it
  // still finds the preferences open.
  int exitCode = 0;
  {
    Engine engine;
    SystemsConfig sc;
    sc.headless = headless;
    sc.fullscreen = cl.Has("fullscreen");
    sc.width = windowW;
    sc.height = windowH;
    sc.nullAudio = headless || cl.Has("mute");
    sc.drawEvery = cl.Int("render-every", 0);
    if (!InstallPlatformSystems(engine, sc, &error)) {
      std::fprintf(stderr, "%s: %s\n", game.program.c_str(), error.c_str());
      PlayerPrefs::Close();
      Debug::CloseLogFile();
      return 2;
    }
    if (game.setup && !game.setup(engine, cl, &error)) {
      // An empty message: the game has said what is wrong itself.
      if (!error.empty()) std::fprintf(stderr, "%s: %s (see --help)\n", game.program.c_str(), error.c_str());
      ShutdownPlatformSystems(engine);
      PlayerPrefs::Close();
      Debug::CloseLogFile();
      return 2;
    }
    // Installed only once setup has succeeded; until then a signal has its earlier effect, as no
    // loop is there to read the flag.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    SceneManager::LoadScene(game.firstSceneFor ? game.firstSceneFor(cl) : game.firstScene);
    // -1 stands for no limit. With both limits given, the one reached first ends the run.
    const long long maxFrames = cl.Has("frames") ? cl.Int("frames") : -1;
    const double maxSeconds = cl.Has("seconds") ? cl.Float("seconds") : -1.0;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    // Left unset in headless runs, where time comes from the fixed step instead.
    if (!headless) engine.realClock = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    long long frames = 0;
    double simulated = 0.0;
    const std::string screenshot = cl.Text("screenshot");
    auto* render = engine.GetSystem<RenderSystem>();
    // Frame times on the real clock, counted from the start of the run (before the window opens),
    // so that a start-up's slow frames and its time to the menu can be read off in a real window.
    std::FILE* frameTimes = nullptr;
    if (cl.Has("frame-times") && !(frameTimes = std::fopen(cl.Text("frame-times").c_str(), "w")))
      Debug::LogWarning("cannot write frame times to " + cl.Text("frame-times"));
    if (frameTimes) std::fprintf(frameTimes, "frame start_s ms scene\n");
    while (!Application::quitRequested() && !g_stopSignal) {
      float dt;
      if (headless) {
        // A fixed step makes a headless run's frame count for given seconds independent of the
        // machine's speed.
        dt = engine.headlessFrameTime;
      } else {
        auto now = Clock::now();
        dt = std::chrono::duration<float>(now - last).count();
        last = now;
      }
      // Headless frames are drawn only when captured: the last one is, for --screenshot.
      const bool lastFrame = (maxFrames > 0 && frames + 1 >= maxFrames) ||
                             (headless && maxSeconds >= 0.0 && simulated + dt + 1e-9 >= maxSeconds);
      // Must come before Frame, because the drawing it asks for happens within that frame.
      if (lastFrame && !screenshot.empty() && render) render->RequestDraw();
      const auto frameStart = Clock::now();
      engine.Frame(dt);
      ++frames;
      if (frameTimes)
        std::fprintf(frameTimes, "%lld %.4f %.2f %d\n", engine.time.frameCount,
                     std::chrono::duration<double>(frameStart - runStart).count(),
                     std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count(),
                     SceneManager::GetActiveScene().buildIndex);
      // The last frame is left out because it is saved under the plain name after the loop. With
      // 120, frames 120 and 240 get numbered files.
      if (sc.drawEvery > 0 && !screenshot.empty() && !lastFrame && render && render->lastFrameDrawn() &&
          engine.time.frameCount % sc.drawEvery == 0)
        SaveScreenshot(engine, NumberedPicture(screenshot, engine.time.frameCount));
      simulated += dt;
      if (maxFrames > 0 && frames >= maxFrames) break;
      if (maxSeconds >= 0.0) {
        double elapsed = headless ? simulated : std::chrono::duration<double>(Clock::now() - start).count();
        // The small margin stops a sum that rounds to just under the limit from costing one more
        // frame. Headless, this agrees with the lastFrame test above, so the frame drawn for the
        // screenshot is the one the loop ends on.
        if (elapsed + 1e-9 >= maxSeconds) break;
      }
      // Without graphics there is no display to wait for; the sleep holds the loop to about 60
      // frames a second instead of a busy spin.
      if (!headless && !Application::hasGraphics()) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (frameTimes) std::fclose(frameTimes);
    // Taken before the game's shutdown and the renderer's end, while the last picture still
    // exists.
    const bool screenshotFailed = !screenshot.empty() && !SaveScreenshot(engine, screenshot);
    if (game.shutdown) game.shutdown(engine);
    exitCode = Application::exitCode();  // the game's shutdown may still decide it
    if (screenshotFailed && exitCode == 0) exitCode = 1;
    // Saved after the game's shutdown so that its last changes are kept.
    PlayerPrefs::Save();
    ShutdownPlatformSystems(engine);
  }
  PlayerPrefs::Close();
  Debug::Log("Quillfen Rally ended");
  Debug::CloseLogFile();
  return exitCode;
}

}  // namespace qf
