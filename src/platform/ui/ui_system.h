// UiSystem: the interface's engine system. Every frame begin it lays out all canvases and routes
// the touches read by the InputSystem (install the InputSystem first); at the interface hook it
// lays out again and, when a GL context is current, draws every canvas over the 3D frame in
// ascending sortOrder. Layout and routing need no GL, so headless tests work the same; text
// measuring needs only the font file.
// Call ReleaseGraphics() before the GL context goes away.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/ui/event_system.h"
#include "platform/ui/font.h"
#include "platform/ui/picture_cache.h"
#include "platform/ui/ui_geometry.h"
#include "platform/ui/ui_mesh.h"
#include "platform/ui/ui_sprites.h"

namespace qf {

class Canvas;
class Graphic;
class GameObject;
class Transform;
class UiRenderer;

class UiSystem final : public EngineSystem {
 public:
  UiSystem();
  ~UiSystem() override;

  void OnFrameBegin() override;
  void OnInterface() override;
  void OnSceneUnloading() override;

  // Rebuilds the ordered list of every visible graphic with its screen mapping.
  void Layout();
  // Appends the geometry of the last layout to `mesh` (cleared first).
  void BuildMesh(UiMesh& mesh);
  // Layout, geometry and (with a GL context) the draw calls of one frame.
  void Draw();
  // Before the first frame: compiles the interface's shader, puts the font atlas on the GPU and
  // draws a pixel with each kind of texture, so that the first frames with text pay for none
  // of what a GL driver does at first use.
  void PrepareGraphics();

  // Topmost graphic that takes pointers at a screen point, or null. Uses the last layout.
  GameObject* Raycast(Vector2 screen) const;
  std::vector<GameObject*> RaycastAll(Vector2 screen) const;

  // What the last layout drew, bottom-most first: each graphic with its box on screen (pixels,
  // origin bottom-left, clipped to its mask), the alpha its canvas groups give it, and its
  // layer's sort order. For tools that read the screen as a person would.
  struct DrawnGraphic {
    Graphic* graphic;
    Rect screen;
    float alpha;
    int sortOrder;
  };
  std::vector<DrawnGraphic> DrawnGraphics() const;

  EventSystem& eventSystem() { return events_; }
  FontLibrary& fonts() { return fonts_; }
  // Sprites packed into the regular font's atlas (loaded on first use).
  UiSpriteCache& sprites();
  // Pictures made by code, shared by the scenes of this engine.
  PictureCache& pictures() { return pictures_; }
  const UiMesh& mesh() const { return mesh_; }
  void ReleaseGraphics();

  struct Stats {
    int layers = 0;
    int graphics = 0;
    int drawCalls = 0;
    int vertices = 0;
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Item {
    Graphic* graphic;
    Rect rect;
    Affine2 toScreen;
    float alpha;
    bool blocksRaycasts;
    bool clipped;
    Rect clip;
  };
  struct Layer {
    Canvas* canvas;
    int sortOrder;
    bool raycast;
    std::vector<Item> items;
  };
  struct Inherited {
    float alpha = 1.0f;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
  };
  bool EnsureRenderer();
  void Visit(Layer& layer, GameObject* go, const Rect& parentRect, const Affine2& parentToScreen, Inherited state,
             bool isLayerRoot);

  EventSystem events_;
  FontLibrary fonts_;
  UiSpriteCache sprites_;
  PictureCache pictures_;
  bool spritesBound_ = false;
  std::vector<Layer> layers_;
  UiMesh mesh_;
  std::unique_ptr<UiRenderer> renderer_;
  bool rendererFailed_ = false;
  Stats stats_;
};

}  // namespace qf
