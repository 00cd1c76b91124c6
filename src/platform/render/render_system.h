// RenderSystem: the window, the GL context and the frame's drawing. Install() opens an SDL
// window with an OpenGL 3.3 core context (or SDL's offscreen driver when headless) and falls
// back to a null renderer — everything runs, nothing is drawn — when no context can be had.
// OnRender draws every enabled camera into the scene framebuffer and leaves it bound for the
// interface pass (full-window viewport; depth test, culling and blending off); OnFramePresent
// shows the frame. Screenshots read the last presented frame.
// With drawOnlyCaptured (headless runs), a frame is drawn only when its picture is wanted: when
// RequestDraw() was called for it, every drawEvery-th frame, and the frame in which the game
// asks to quit; everything else in the frame (input, physics, components, interface layout and
// hit testing) runs as usual. Reading pixels after a frame that was not drawn draws it first
// (RenderCurrentFrame), so a capture always shows what a rendered run shows.
#pragma once

#include <functional>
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
  int msaaSamples = kAutoSamples;  // 0 off, 2 or 4; kAutoSamples: what the GL renders fast
  static constexpr int kAutoSamples = -1;
  bool drawOnlyCaptured = false;  // headless: draw only the frames somebody looks at (see above)
  int drawEvery = 0;              // with drawOnlyCaptured: also every n-th frame (0: none)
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
  // The frame under way is drawn (or, once its render pass has run, the next one).
  void RequestDraw() { drawRequested_ = true; }
  // Draws the current state now — the 3D pass, then the interface pass — unless the frame last
  // run was drawn already. For captures between frames (a flow's screenshot, a failure shot).
  void RenderCurrentFrame();
  // Whether this frame's render pass draws; the interface pass follows it.
  bool drawsThisFrame() const { return drawing_; }
  // Whether the picture held shows the last frame that has run (during a frame: the one before,
  // or this one once its render pass has drawn it).
  bool lastFrameDrawn() const;
  // The interface's drawing, for RenderCurrentFrame (installed with the interface system).
  void SetInterfacePass(std::function<void()> pass) { interfacePass_ = std::move(pass); }
  void ToggleFullscreen();
  // Multisampling: 0 off, 2, 4, or RenderOptions::kAutoSamples (off on software GL, else 4).
  void SetMultisampling(int samples);
  int multisampling() const { return gl_ ? gl_->samples() : 0; }
  bool softwareGL() const { return softwareGL_; }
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

  void OnFrameBegin() override { inFrame_ = true; }
  void OnRender() override;
  void OnFramePresent() override;

 private:
  bool Open(std::string* error, bool* noDisplay);
  void ApplyScreenSleep();
  void UpdateScreenSize();
  bool ShouldDraw() const;

  Engine& engine_;
  RenderOptions options_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoInit_ = false;
  bool fullscreen_ = false;
  int appliedSleep_ = 0;
  bool softwareGL_ = false;
  std::unique_ptr<GlBackend> gl_;
  DrawList list_;
  int warmedMeshes_ = -1;  // mesh renderers at the last warm-up pass
  bool drawRequested_ = false;
  bool drawing_ = false;
  bool inFrame_ = false;
  long long drawnFrame_ = -1;
  std::function<void()> interfacePass_;
};

}  // namespace qf
