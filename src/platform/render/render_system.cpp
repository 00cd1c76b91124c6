/*
 * Opens an SDL window with an OpenGL context and drives the drawing of each frame through
 * GlBackend. OnRender gathers the enabled cameras, renderers and first enabled light, fills list_
 * for each camera in turn and has the backend draw it; OnFramePresent then copies the picture to
 * the window and swaps. drawing_ carries the decision made in OnRender over to OnFramePresent,
 * since frames may be skipped. A null gl_ marks the null renderer, and the drawing methods check
 * it before doing any work.
 */
#include "platform/render/render_system.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/application.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/png_writer.h"
#include "platform/render/renderer.h"

namespace qf {

// Opens on a probe first, so a missing display returns null before anything is added to the
// engine. Other failures, and any failure in headless mode, still install a system, but one
// without a backend.
RenderSystem* RenderSystem::Install(Engine& engine, const RenderOptions& options, std::string* error) {
  auto probe = std::make_unique<RenderSystem>(Key{}, engine, options);
  std::string why;
  bool noDisplay = false;
  if (!probe->Open(&why, &noDisplay)) {
    if (noDisplay && !options.headless) {
      if (error) *error = "no display available (" + why + "); run with --headless to render offscreen";
      return nullptr;
    }
    Debug::LogWarning("renderer: " + why + "; using the null renderer (nothing is drawn)");
  }
  // The engine owns the system; hand the open window and context over to it.
  RenderSystem* rs = engine.AddSystem<RenderSystem>(Key{}, engine, options);
  // Swapping takes the handles out of the probe. Its destructor runs Shutdown when this function
  // returns and would otherwise close the window just handed over.
  std::swap(rs->window_, probe->window_);
  std::swap(rs->context_, probe->context_);
  std::swap(rs->videoInit_, probe->videoInit_);
  std::swap(rs->fullscreen_, probe->fullscreen_);
  std::swap(rs->gl_, probe->gl_);
  std::swap(rs->softwareGL_, probe->softwareGL_);
  return rs;
}

namespace {
// Explicit requests snap to 0, 2 or 4: 1 becomes 2, while 3 and 8 become 4.
int ChooseSamples(int asked, bool softwareGL) {
  if (asked == RenderOptions::kAutoSamples) return softwareGL ? 0 : 4;
  return asked <= 0 ? 0 : asked <= 2 ? 2 : 4;
}
}  // namespace

void RenderSystem::SetMultisampling(int samples) {
  // Compares the effective counts, not the requests, so going from 3 to 4 leaves the backend
  // alone. The request is stored even when there is no backend.
  const int before = ChooseSamples(options_.msaaSamples, softwareGL_), now = ChooseSamples(samples, softwareGL_);
  options_.msaaSamples = samples;
  if (!gl_ || now == before) return;
  gl_->SetSamples(now);
  Debug::Log("renderer: " + std::to_string(now) + "x multisampling");
}

RenderSystem::RenderSystem(Key, Engine& engine, const RenderOptions& options) : engine_(engine), options_(options) {}

RenderSystem::~RenderSystem() { Shutdown(); }

// Sets noDisplay only for failures that mean there is nowhere to show a window; a missing GL
// context or a failed backend leaves it false, and Install then goes on without graphics. Failures
// after SDL video has started go through Shutdown, which releases whatever exists by then.
bool RenderSystem::Open(std::string* error, bool* noDisplay) {
  *noDisplay = false;
  // The final 0 keeps a value already in the environment, so a driver chosen by the user wins.
  // This has to come before SDL video starts, which is when the variable is read.
  if (options_.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot start SDL video: ") + SDL_GetError();
    *noDisplay = true;
    return false;
  }
  videoInit_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string drv = driver ? driver : "";
  bool virtualDriver = drv == "offscreen" || drv == "dummy";
  // SDL falls back to its offscreen driver by itself when nothing else works: that is no display
  // unless someone asked for it.
  if (virtualDriver && !options_.headless && !(forced && drv == forced)) {
    *error = "SDL found only the '" + drv + "' video driver";
    *noDisplay = true;
    Shutdown();
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene draws into its own framebuffer
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.headless) flags |= SDL_WINDOW_HIDDEN;
  else flags |= SDL_WINDOW_RESIZABLE;
  if (options_.fullscreen && !options_.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int w = std::max(options_.width, 1), h = std::max(options_.height, 1);
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    *noDisplay = !options_.headless;
    Shutdown();
    return false;
  }
  fullscreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    Shutdown();
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  SDL_GL_SetSwapInterval(options_.vsync && !options_.headless ? 1 : 0);
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // A CPU rasteriser pays for every sample.
  softwareGL_ = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                renderer.find("SwiftShader") != std::string::npos || renderer.find("Software") != std::string::npos;
  auto gl = std::make_unique<GlBackend>();
  if (!gl->Init(false, ChooseSamples(options_.msaaSamples, softwareGL_), error)) {
    // gl_ is not set yet, so Shutdown would not reach this backend. It is destroyed here while its
    // context still exists.
    gl.reset();
    Shutdown();
    return false;
  }
  // Anisotropic filtering costs a CPU rasteriser more than half its frame (the felt seen at a
  // grazing angle); trilinear filtering alone looks nearly the same there.
  if (softwareGL_) gl->DisableAnisotropy();
  gl_ = std::move(gl);
  // Comes before the warm-up frame below, which takes its target size from Screen.
  UpdateScreenSize();
  Application::SetGraphics(true);
  // Runs that draw every frame go through a frame's GL work once before the first frame: the
  // frame's targets, the blit to the window and the window's first swap (a dark window at once).
  // The first frame the player sees pays none of it.
  if (!options_.drawOnlyCaptured || options_.drawEvery > 0) {
    gl_->BeginFrame(Screen::width(), Screen::height());
    if (options_.headless) {
      gl_->Finish();
    } else {
      int w = 0, h = 0;
      SDL_GL_GetDrawableSize(window_, &w, &h);
      gl_->BlitToDefault(w, h);
      SDL_GL_SwapWindow(window_);
    }
  }
  Debug::Log(std::string("renderer: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", GL " +
             reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " + drv + " video, " +
             std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + ", " +
             std::to_string(ChooseSamples(options_.msaaSamples, softwareGL_)) + "x multisampling");
  return true;
}

// Releases in reverse order of creation: the backend goes first, with its context made current,
// because deleting GL objects needs one. Each handle is cleared once released, so the destructor's
// call after a failed Open finds nothing left to do.
void RenderSystem::Shutdown() {
  if (gl_) {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    gl_.reset();
    Application::SetGraphics(false);
  }
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoInit_ = false;
}

void RenderSystem::UpdateScreenSize() {
  if (!window_) return;
  int w = 0, h = 0;
  // The drawable size is in pixels and can be larger than the window size on high-DPI displays.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // An empty size is ignored, so Screen keeps its last usable one.
  if (w > 0 && h > 0) Screen::SetSize(w, h);
}

void RenderSystem::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT && window_ && e.window.windowID == SDL_GetWindowID(window_)) {
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
      UpdateScreenSize();
  } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
    // Key repeats are filtered out above, so holding F11 switches once.
    ToggleFullscreen();
  }
}

void RenderSystem::ToggleFullscreen() {
  if (!window_ || options_.headless) return;
  fullscreen_ = !fullscreen_;
  if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Debug::LogWarning(std::string("renderer: fullscreen switch failed: ") + SDL_GetError());
    // Undoes the flip so that fullscreen_ keeps matching the real window.
    fullscreen_ = !fullscreen_;
  }
  UpdateScreenSize();
}

void RenderSystem::ApplyScreenSleep() {
  int want = Screen::sleepTimeout();
  // Called at every present, so SDL is only told when the wanted value has changed. Without SDL
  // video the value is not marked as applied.
  if (want == appliedSleep_ || !videoInit_) return;
  appliedSleep_ = want;
  if (want == Screen::kNeverSleep) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

bool RenderSystem::ShouldDraw() const {
  if (!gl_) return false;
  // In captured-only mode a frame is still drawn on request or once the application is quitting.
  if (!options_.drawOnlyCaptured || drawRequested_ || Application::quitRequested()) return true;
  // With drawEvery at 10, frames 0, 10 and 20 are drawn; the test for a positive value also
  // prevents a division by zero.
  return options_.drawEvery > 0 && engine_.time.frameCount % options_.drawEvery == 0;
}

bool RenderSystem::lastFrameDrawn() const {
  // While inFrame_ is set, the previous frame's picture still counts as the latest: at frameCount
  // 8 a drawnFrame_ of 7 is enough. After OnFramePresent clears the flag it must be 8.
  return gl_ && drawnFrame_ >= engine_.time.frameCount - (inFrame_ ? 1 : 0);
}

void RenderSystem::RenderCurrentFrame() {
  if (!gl_ || lastFrameDrawn()) return;
  // Makes ShouldDraw say yes inside OnRender, whatever the drawing options are.
  drawRequested_ = true;
  OnRender();
  if (interfacePass_) interfacePass_();
  gl_->Finish();
  // Keeps OnFramePresent from presenting this on-demand picture unless another OnRender decides to
  // draw.
  drawing_ = false;
}

void RenderSystem::OnRender() {
  drawing_ = ShouldDraw();
  // Cleared after the decision, so one request pays for one frame.
  drawRequested_ = false;
  if (!drawing_) return;
  drawnFrame_ = engine_.time.frameCount;
  gl_->BeginFrame(Screen::width(), Screen::height());
  std::vector<Camera*> cameras;
  for (Camera* c : engine_.FindObjectsOfType<Camera>())
    if (c->enabled()) cameras.push_back(c);
  // Cameras with a lower depth draw first; the stable sort keeps those with equal depth in the
  // order they were found.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  std::vector<Renderer*> renderers;
  for (Renderer* r : engine_.FindObjectsOfType<Renderer>())
    if (r->enabled()) renderers.push_back(r);
  SceneLighting lighting;
  for (Light* l : engine_.FindObjectsOfType<Light>())
    if (l->enabled()) {
      lighting.hasLight = true;
      lighting.lightDirection = l->direction();
      lighting.lightColor = l->color;
      lighting.lightIntensity = l->intensity;
      // Only the first enabled light found lights the scene.
      break;
    }
  // A scene's surfaces meet the GL in its first frame, those out of view too (again whenever the
  // number of mesh renderers changes: a level loaded, pieces made).
  int meshes = 0;
  for (Renderer* r : renderers) meshes += dynamic_cast<MeshRenderer*>(r) ? 1 : 0;
  // Decided once before the loop, so every camera is warmed in the same frame.
  const bool warm = meshes != warmedMeshes_;
  warmedMeshes_ = meshes;
  for (Camera* cam : cameras) {
    RenderView view = RenderView::From(cam->view(), cam->cullingMask);
    if (warm) {
      RenderView all = view;
      all.cull = false;
      list_.Clear();
      for (Renderer* r : renderers) {
        int layer = r->gameObject()->layer();
        // Layer 5, for example, is tested against bit 5 of the mask. Layers outside 0 to 31 have
        // no bit, so they are collected for every camera; the range check also keeps the shift
        // valid.
        if (layer >= 0 && layer < 32 && !(view.cullingMask & (1u << layer))) continue;
        r->Collect(all, list_);
      }
      list_.Sort();
      gl_->WarmCamera(*cam, all, list_, lighting);
    }
    // Drops the unculled items of the warming pass and those of the previous camera.
    list_.Clear();
    for (Renderer* r : renderers) {
      int layer = r->gameObject()->layer();
      if (layer >= 0 && layer < 32 && !(view.cullingMask & (1u << layer))) continue;
      r->Collect(view, list_);
    }
    list_.Sort();
    gl_->DrawCamera(*cam, view, list_, lighting);
  }
  gl_->EndScene();
}

void RenderSystem::OnFramePresent() {
  inFrame_ = false;
  ApplyScreenSleep();
  // When the frame was skipped there is nothing new to show, so no swap takes place.
  if (!gl_ || !drawing_) return;
  if (options_.headless) {
    gl_->Finish();  // nothing to show; keep frames in step with the GPU as a swap would
    return;
  }
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  gl_->BlitToDefault(w, h);
  SDL_GL_SwapWindow(window_);
}

void RenderSystem::Finish() {
  if (gl_) gl_->Finish();
}

// 0 is the name GL uses for no texture.
unsigned RenderSystem::TextureName(const Texture* texture) { return gl_ ? gl_->TextureName(texture) : 0; }

bool RenderSystem::ReadPixels(std::vector<uint8_t>* rgba, int* width, int* height, std::string* error) {
  if (!gl_) {
    if (error) *error = "no picture: the null renderer draws nothing";
    return false;
  }
  // The current frame may have been skipped in this mode, so it is drawn now if needed. At
  // frameCount 0 no frame is drawn on demand.
  if (options_.drawOnlyCaptured && engine_.time.frameCount > 0) RenderCurrentFrame();
  return gl_->ReadPixels(rgba, width, height, error);
}

bool RenderSystem::SaveScreenshot(const std::string& pngPath, std::string* error) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::string why;
  // The file is written only if the read succeeded, and why holds the reason from whichever step
  // failed. Using a local string lets the warning name it even when the caller passes no error.
  if (!ReadPixels(&rgba, &w, &h, &why) || !WritePng(pngPath, w, h, rgba.data(), &why)) {
    Debug::LogWarning("screenshot " + pngPath + ": " + why);
    if (error) *error = why;
    return false;
  }
  return true;
}

}  // namespace qf
