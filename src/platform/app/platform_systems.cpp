#include "platform/app/platform_systems.h"

#include <SDL.h>

#include "platform/audio/audio_system.h"
#include "platform/core/core.h"
#include "platform/input/input_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#if __has_include("platform/physics/physics.h")
#include "platform/physics/physics.h"
#define QF_HAVE_PHYSICS 1
#endif

namespace qf {

bool InstallPlatformSystems(Engine& engine, const SystemsConfig& config, std::string* error) {
  RenderOptions ro;
  ro.width = config.width;
  ro.height = config.height;
  ro.fullscreen = config.fullscreen;
  ro.headless = config.headless;
  ro.drawOnlyCaptured = config.headless;
  ro.drawEvery = config.drawEvery;
  RenderSystem* render = RenderSystem::Install(engine, ro, error);
  if (!render) return false;
  // Input polls SDL once per frame and hands window events to the renderer.
  InputSystem* input = engine.AddSystem<InputSystem>();
  input->AddRawEventListener([render](const SDL_Event& e) { render->HandleEvent(e); });
  UiSystem* ui = engine.AddSystem<UiSystem>();
  render->SetInterfacePass([ui] { ui->Draw(); });
  // Runs that draw every frame rasterise the letters off the main thread before the first texts
  // appear; headless runs draw too rarely to need it.
  if (!config.headless || config.drawEvery > 0) {
    ui->fonts().PrebakeInBackground();
    ui->PrepareGraphics();
  }
#ifdef QF_HAVE_PHYSICS
  engine.AddSystem<PhysicsWorld>();
#endif
  AudioSystem::Install(engine, config.nullAudio);
  return true;
}

bool SaveScreenshot(Engine& engine, const std::string& path) {
  auto* render = engine.GetSystem<RenderSystem>();
  std::string error;
  if (!render || !render->SaveScreenshot(path, &error)) {
    Debug::LogWarning("no screenshot written to " + path + (error.empty() ? "" : ": " + error));
    return false;
  }
  Debug::Log("screenshot written to " + path);
  return true;
}

void ShutdownPlatformSystems(Engine& engine) {
  // Scene objects go first so sources and meshes release their device resources while the
  // mixer and the GL context still exist.
  engine.DestroyAllObjects();
  if (auto* ui = engine.GetSystem<UiSystem>()) ui->ReleaseGraphics();
  if (auto* render = engine.GetSystem<RenderSystem>()) render->Shutdown();
}

}  // namespace qf
