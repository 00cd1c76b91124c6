/*
 * Turns the tree of canvases into flat, sorted layers of graphics and uses them for both hit
 * testing and drawing. Layout rebuilds layers_ by walking each layer with Visit, which passes
 * rect, transform, alpha and clip down from parent to child. Raycast reads the result from the top
 * down, while BuildMesh reads it from the bottom up and fills the mesh that Draw gives to the
 * renderer. Layout runs before events at the start of a frame and again before drawing, so both
 * work on current positions.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_renderer.h"

namespace qf {

UiSystem::UiSystem() : events_(*this) {}

UiSystem::~UiSystem() { ReleaseGraphics(); }

UiSpriteCache& UiSystem::sprites() {
  // The atlas is bound before the first sprite is made, because sprites already in the cache are
  // not packed again later.
  if (!spritesBound_) {
    spritesBound_ = true;
    sprites_.SetAtlas(fonts_.Get(false));
  }
  return sprites_;
}

void UiSystem::ReleaseGraphics() {
  // Release comes before the reset, as destroying a UiRenderer frees no GL objects.
  if (renderer_ && Application::hasGraphics()) renderer_->Release();
  renderer_.reset();
}

void UiSystem::OnFrameBegin() {
  // Raycast answers from layers_, so the layers have to be current before events are processed.
  Layout();
  events_.Process();
}

void UiSystem::OnInterface() {
  // A frame the renderer does not draw (headless) still gets its layout for hit testing.
  RenderSystem* render = Engine::Current().GetSystem<RenderSystem>();
  if (Application::hasGraphics() && (!render || render->drawsThisFrame())) Draw();
  else Layout();
}

void UiSystem::OnSceneUnloading() {
  events_.Reset();
  // The layers point at canvases and graphics of the scene, so they must not outlive it.
  layers_.clear();
}

void UiSystem::Layout() {
  layers_.clear();
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  for (Canvas* c : engine->FindObjectsOfType<Canvas>()) {
    // Canvases that are not a layer of their own are skipped here; Visit reaches them while
    // walking the layer above.
    if (!c->isActiveAndEnabled() || c->isDestroying() || !c->isRootLayer()) continue;
    // A canvas under a disabled canvas is hidden with it.
    bool hidden = false;
    for (Canvas* p = c->parentCanvas(); p && !hidden; p = p->parentCanvas()) hidden = !p->enabled();
    if (hidden) continue;
    Layer layer{c, c->sortOrder, false, {}};
    auto* rc = c->GetComponent<GraphicRaycaster>();
    layer.raycast = rc && rc->enabled();
    Rect pr;
    Affine2 pm;
    Inherited state;
    if (Canvas* parent = c->parentCanvas()) {
      // A nested layer starts from the rect and map of its parent, since the walk begins at this
      // canvas and not at the top of the tree.
      RectTransform* prt = c->GetComponent<RectTransform>()->parentRect();
      if (prt) {
        pr = prt->rect();
        pm = prt->localToScreen();
      }
      // Resolved from the parent object, because Visit applies the groups on the canvas itself;
      // starting at the canvas would count their alpha twice.
      auto g = CanvasGroup::Resolve(c->transform()->parent() ? c->transform()->parent()->gameObject() : nullptr);
      state.alpha = g.alpha;
      state.blocks = g.blocksRaycasts;
      (void)parent;
    }
    Visit(layer, c->gameObject(), pr, pm, state, true);
    layers_.push_back(std::move(layer));
  }
  // Layers with a higher sortOrder come later and so are drawn on top. The stable sort keeps
  // layers of equal order in the order they were found.
  std::stable_sort(layers_.begin(), layers_.end(), [](const Layer& a, const Layer& b) { return a.sortOrder < b.sortOrder; });
}

// Walks depth first, parent before children. The inherited state is passed by value, so what one
// child changes reaches its own descendants but not its siblings.
void UiSystem::Visit(Layer& layer, GameObject* go, const Rect& parentRect, const Affine2& parentToScreen,
                     Inherited state, bool isLayerRoot) {
  if (go->isDestroying()) return;
  RectTransform* rt = go->GetComponent<RectTransform>();
  RectTransform::Siblings scratch;
  RectTransform::Siblings& sib = rt ? rt->siblings_ : scratch;
  const auto& comps = go->components();
  // The sorted-out component lists are kept on the RectTransform and rebuilt only when the
  // component pointers differ in number, identity or order. This spares the dynamic_casts on an
  // unchanged object; without a RectTransform the lists are built on each visit.
  bool same = sib.seen.size() == comps.size();
  for (size_t i = 0; same && i < comps.size(); ++i) same = sib.seen[i] == comps[i].get();
  if (!same) {
    sib = RectTransform::Siblings{};
    for (auto& comp : comps) {
      Component* c = comp.get();
      sib.seen.push_back(c);
      if (dynamic_cast<CanvasGroup*>(c)) sib.groups.push_back(c);
      else if (dynamic_cast<Graphic*>(c)) sib.graphics.push_back(c);
      else if (dynamic_cast<Canvas*>(c)) sib.canvas = c;
      else if (dynamic_cast<GridLayoutGroup*>(c)) sib.grid = c;
      else if (dynamic_cast<RectMask2D*>(c)) sib.mask = c;
    }
  }
  for (Component* c : sib.groups) {
    auto* g = static_cast<CanvasGroup*>(c);
    if (!g->enabled()) continue;
    // Ignoring the parents drops what was inherited before this group's own values apply. Under a
    // parent alpha of 0.5, a group alpha of 0.8 gives 0.4, or 0.8 when it ignores parents.
    if (g->ignoreParentGroups) {
      state.alpha = 1.0f;
      state.blocks = true;
    }
    state.alpha *= g->alpha;
    state.blocks = state.blocks && g->blocksRaycasts;
  }
  auto* canvas = static_cast<Canvas*>(sib.canvas);
  auto* grid = sib.grid && sib.grid->enabled() ? static_cast<GridLayoutGroup*>(sib.grid) : nullptr;
  bool mask = sib.mask && sib.mask->enabled();
  if (canvas && !isLayerRoot && (canvas->overrideSorting || !canvas->enabled())) return;  // its own layer, or hidden
  Rect r = parentRect;
  Affine2 m = parentToScreen;
  // Only the top canvas takes its rect and map from RootOf; a nested layer is placed by its
  // RectTransform like any other widget.
  if (isLayerRoot && canvas && !canvas->parentCanvas()) RectTransform::RootOf(*canvas, &r, &m);
  else if (rt) rt->Compute(parentRect, parentToScreen, &r, &m);
  // Arranging comes before the children are visited, so they are computed from the new cell
  // positions and from the final r and m.
  if (grid) grid->Arrange();
  if (grid && rt && !isLayerRoot) rt->Compute(parentRect, parentToScreen, &r, &m);  // fitHeight may have resized it
  if (mask) {
    // All four corners are mapped because a rotated rect can have its extremes at any of them; the
    // clip is then the upright box around them.
    Vector2 a = m.Apply(r.min()), b = m.Apply(r.max());
    Vector2 c = m.Apply({r.xMin(), r.yMax()}), d = m.Apply({r.xMax(), r.yMin()});
    Rect box = Rect::MinMax(std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}), std::max({a.x, b.x, c.x, d.x}),
                            std::max({a.y, b.y, c.y, d.y}));
    // Intersecting means that a nested mask can narrow the clip it inherits but not widen it.
    state.clip = state.clipped ? state.clip.Intersect(box) : box;
    state.clipped = true;
  }
  // An object's own graphics go in before those of its children, so children appear on top. They
  // also get the clip of a mask on the same object, as it was set above.
  for (Component* c : sib.graphics)
    if (c->enabled())
      layer.items.push_back({static_cast<Graphic*>(c), r, m, state.alpha, state.blocks, state.clipped, state.clip});
  for (Transform* child : go->transform()->children()) {
    GameObject* cg = child->gameObject();
    if (cg->activeSelf()) Visit(layer, cg, r, m, state, false);
  }
}

// Walks layers and items in reverse draw order, so the first hit is the topmost graphic. Returns
// null when nothing is hit.
GameObject* UiSystem::Raycast(Vector2 p) const {
  for (auto l = layers_.rbegin(); l != layers_.rend(); ++l) {
    // Enabled states are checked again because they may have changed since the layout was made.
    if (!l->raycast || !l->canvas->isActiveAndEnabled()) continue;
    if (auto* rc = l->canvas->GetComponent<GraphicRaycaster>(); !rc || !rc->enabled()) continue;
    for (auto it = l->items.rbegin(); it != l->items.rend(); ++it) {
      const Item& item = *it;
      if (!item.blocksRaycasts || !item.graphic->raycastTarget || !item.graphic->isActiveAndEnabled() ||
          item.graphic->isDestroying())
        continue;
      // The clip is tested in screen pixels, while the rect needs the point in local space.
      if (item.clipped && !item.clip.Contains(p)) continue;
      // Inverse returns all zeros for a collapsed map, which would send each point to (0, 0) and
      // could hit a widget scaled to nothing.
      if (std::fabs(item.toScreen.determinant()) < 1e-12f) continue;
      if (item.rect.Contains(item.toScreen.Inverse().Apply(p))) return item.graphic->gameObject();
    }
  }
  return nullptr;
}

std::vector<GameObject*> UiSystem::RaycastAll(Vector2 p) const {
  std::vector<GameObject*> out;
  for (auto l = layers_.rbegin(); l != layers_.rend(); ++l) {
    if (!l->raycast) continue;
    for (auto it = l->items.rbegin(); it != l->items.rend(); ++it)
      if (it->blocksRaycasts && it->graphic->raycastTarget && it->graphic->isActiveAndEnabled() &&
          (!it->clipped || it->clip.Contains(p)) && std::fabs(it->toScreen.determinant()) > 1e-12f &&
          it->rect.Contains(it->toScreen.Inverse().Apply(p)))
        out.push_back(it->graphic->gameObject());
  }
  return out;
}

// Lists the graphics in draw order with their upright boxes in screen pixels. One that lies wholly
// outside its clip is still listed, with a box of no area.
std::vector<UiSystem::DrawnGraphic> UiSystem::DrawnGraphics() const {
  std::vector<DrawnGraphic> out;
  for (const Layer& l : layers_)
    for (const Item& item : l.items) {
      if (!item.graphic->isActiveAndEnabled() || item.graphic->isDestroying()) continue;
      Vector2 c[4] = {item.toScreen.Apply(item.rect.min()), item.toScreen.Apply(item.rect.max()),
                      item.toScreen.Apply({item.rect.xMin(), item.rect.yMax()}), item.toScreen.Apply({item.rect.xMax(), item.rect.yMin()})};
      Rect box = Rect::MinMax(std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
                              std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y}));
      if (item.clipped) box = box.Intersect(item.clip);
      out.push_back({item.graphic, box, item.alpha, l.sortOrder});
    }
  return out;
}

void UiSystem::BuildMesh(UiMesh& mesh) {
  mesh.Clear();
  GraphicContext ctx;
  ctx.fonts = &fonts_;
  Font* font = fonts_.Get(false);
  if (font) {
    // Plain boxes take their white from the font atlas, so they can share a draw command with
    // text. An edge of 0.5 sends them through the distance-field mode of the shader.
    ctx.white = font->atlas();
    ctx.whiteUv = font->whiteUv();
    ctx.whiteEdge = 0.5f;
  }
  int graphics = 0;
  for (Layer& l : layers_)
    for (Item& item : l.items) {
      if (!item.graphic->isActiveAndEnabled()) continue;
      mesh.SetClip(item.clipped, item.clip);
      ctx.rect = item.rect;
      ctx.toScreen = item.toScreen;
      ctx.alpha = item.alpha;
      item.graphic->Populate(mesh, ctx);
      // Counts graphics asked to populate, including those that add no geometry.
      ++graphics;
    }
  stats_.layers = static_cast<int>(layers_.size());
  stats_.graphics = graphics;
  stats_.drawCalls = static_cast<int>(mesh.commands().size());
  stats_.vertices = static_cast<int>(mesh.vertices().size());
}

bool UiSystem::EnsureRenderer() {
  if (renderer_) return true;
  // After a failed Init the flag stops further attempts, so the error is logged once and not every
  // frame.
  if (!Application::hasGraphics() || rendererFailed_) return false;
  renderer_ = std::make_unique<UiRenderer>();
  std::string error;
  if (!renderer_->Init(&error)) {
    Debug::LogError("interface drawing is off: " + error);
    renderer_.reset();
    rendererFailed_ = true;
    return false;
  }
  return true;
}

void UiSystem::Draw() {
  Layout();
  BuildMesh(mesh_);
  // The mesh is built first, so the statistics are filled in even when nothing can be drawn.
  if (mesh_.commands().empty() || !EnsureRenderer()) return;
  renderer_->Draw(mesh_, Screen::width(), Screen::height());
}

void UiSystem::PrepareGraphics() {
  // Does its work only if this call creates the renderer; once one exists there is nothing to warm
  // up.
  if (renderer_ || !EnsureRenderer()) return;
  Font* font = fonts_.Get(false);
  if (!font) return;
  UiTexture rgba;
  rgba.width = rgba.height = 1;
  rgba.pixels.assign(4, 255);
  // One pixel in the corner, drawn over by the first frame's clear.
  const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const Color clear(0, 0, 0, 1);
  // A mesh of its own leaves mesh_ untouched. The four quads make three commands: the two atlas
  // quads share one, the RGBA quad needs a new texture, and the last differs by its clip. Together
  // they run all three shader modes and the scissor.
  UiMesh warm;
  warm.SetTexture(font->atlas());
  warm.AddQuad(corners, font->whiteUv(), clear, 0.5f);  // a letter
  warm.AddQuad(corners, font->whiteUv(), clear, -2.0f);  // a picture packed into the atlas
  warm.SetTexture(&rgba);
  warm.AddQuad(corners, {0, 0, 1, 1}, clear, -1.0f);  // a picture of its own
  warm.SetClip(true, Rect{0, 0, 1, 1});
  warm.AddQuad(corners, {0, 0, 1, 1}, clear, -1.0f);  // clipped (a scroll view)
  // rgba is a local whose pointer is held by the mesh, so it has to live until this call returns.
  // Its GL name is still 0, which makes Draw upload it.
  renderer_->Draw(warm, Screen::width(), Screen::height());
  renderer_->Finish();  // the RGBA picture's GL name is freed at the next draw, once rgba is gone
}

}  // namespace qf
