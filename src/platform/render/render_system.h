// RenderSystem: the window, the GL context and the frame's drawing. Install() opens an SDL
// window with an OpenGL 3.3 core context (or SDL's offscreen driver when headless) and falls
// back to a null renderer — everything runs, nothing is drawn — when no context can be had.
// OnRender draws every enabled camera into the scene framebuffer and leaves it bound for the
// interface pass (full-window viewport; depth test, culling and blending off); OnFramePresent
// shows the frame. Screenshots read the last presented frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/render/draw_list.h"
#include "platform/render/gl_backend.h"

union SDL_Event;
struct SDL_Window;

namespace qf {

class Engine;
class Texture;

struct RenderOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool headless = false;
  std::string title = "Quillfen Rally";
  bool vsync = true;
  int msaaSamples = 4;
};

class RenderSystem final : public EngineSystem {
  struct Key {};

 public:
  // Opens the window and adds the system to the engine. Returns nullptr with a one-line reason
  // when there is no display and headless was not asked for (the caller exits 2).
  static RenderSystem* Install(Engine& engine, const RenderOptions& options, std::string* error);

  RenderSystem(Key, Engine& engine, const RenderOptions& options);
  ~RenderSystem() override;

  // Raw SDL events forwarded by the runner: window size changes and F11 (fullscreen).
  void HandleEvent(const SDL_Event& event);
  // PNG of the last presented frame; false (and a logged reason) without one.
  bool SaveScreenshot(const std::string& pngPath, std::string* error = nullptr);
  // The last presented frame as RGBA8, top row first.
  bool ReadPixels(std::vector<uint8_t>* rgba, int* width, int* height, std::string* error = nullptr);
  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  bool hasGL() const { return gl_ != nullptr; }
  bool headless() const { return options_.headless; }
  // Closes the window and context; the system then acts as the null renderer.
  void Shutdown();
  // GL name of a texture for the interface pass (uploads on first use); 0 without GL.
  unsigned TextureName(const Texture* texture);
  // Draw counts of the last frame.
  FrameStats stats() const { return gl_ ? gl_->stats() : FrameStats{}; }
  // Waits until the GPU has finished the frame (benchmarks).
  void Finish();

  void OnRender() override;
  void OnFramePresent() override;

 private:
  bool Open(std::string* error, bool* noDisplay);
  void ApplyScreenSleep();
  void UpdateScreenSize();

  Engine& engine_;
  RenderOptions options_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoInit_ = false;
  bool fullscreen_ = false;
  int appliedSleep_ = 0;
  std::unique_ptr<GlBackend> gl_;
  DrawList list_;
};

}  // namespace qf
