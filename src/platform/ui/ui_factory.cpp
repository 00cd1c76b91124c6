/*
 * Assembles ready-made interface objects from GameObjects and components. CreateRect is the base
 * for the rest apart from the canvas; CreateImage and CreateText add one graphic to it, and the
 * larger controls combine these and then connect the control component to its parts. Sprites come
 * from the UiSystem's cache when an engine is running. The functions return the component a caller
 * is most likely to go on adjusting, and the sizes set here are starting values that callers may
 * replace.
 */
#include "platform/ui/ui_factory.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_sprites.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_theme.h"

namespace qf {
namespace {
// Null when there is no current engine or it has no UiSystem. The three sprite functions then call
// UiSprites directly, so controls can be built without either.
UiSpriteCache* Cache() {
  Engine* e = Engine::CurrentOrNull();
  UiSystem* ui = e ? e->GetSystem<UiSystem>() : nullptr;
  return ui ? &ui->sprites() : nullptr;
}
}  // namespace


SpritePtr UiFactory::RoundedSprite(float radius, float outline) {
  if (auto* c = Cache()) return c->RoundedRect(radius, outline);
  return UiSprites::RoundedRect(radius, outline);
}
SpritePtr UiFactory::CircleSprite(float diameter) {
  if (auto* c = Cache()) return c->Circle(diameter);
  return UiSprites::Circle(diameter);
}
SpritePtr UiFactory::ShadowSprite(float radius, float blur) {
  if (auto* c = Cache()) return c->SoftShadow(radius, blur);
  return UiSprites::SoftShadow(radius, blur);
}

Canvas* UiFactory::CreateCanvas(const std::string& name, int sortOrder, Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>();
  Canvas* c = go->AddComponent<Canvas>();
  c->sortOrder = sortOrder;
  go->AddComponent<GraphicRaycaster>();
  return c;
}

// The RectTransform is added before any graphic or control, so the callers can rely on it being
// there.
RectTransform* UiFactory::CreateRect(const std::string& name, Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  return go->AddComponent<RectTransform>();
}

Image* UiFactory::CreateImage(const std::string& name, Transform* parent, SpritePtr sprite, Color color, Image::Type type) {
  RectTransform* rt = CreateRect(name, parent);
  Image* img = rt->gameObject()->AddComponent<Image>();
  img->sprite = std::move(sprite);
  img->color = color;
  img->type = type;
  return img;
}

// A default-constructed Color stands for the theme's panel colour, so that exact value cannot be
// requested as a real colour. The returned root draws nothing itself; its pictures are children
// stretched over it, so resizing the root resizes them.
RectTransform* UiFactory::CreatePanel(const std::string& name, Transform* parent, Color color, float radius, bool shadow) {
  if (color == Color{}) color = UiTheme::Panel();
  RectTransform* root = CreateRect(name, parent);
  root->sizeDelta = {600, 400};
  if (shadow) {
    float blur = UiTheme::kShadowBlur;
    Image* s = CreateImage("Shadow", root->transform(), ShadowSprite(radius, blur), UiTheme::Shadow(), Image::Type::Sliced);
    // The shadow reaches beyond the panel, and presses on that margin should not count as hitting
    // it.
    s->raycastTarget = false;
    // Negative insets push the edges out by the blur on each side. The -6 and +6 cancel in the
    // height and only shift the shadow vertically.
    s->rectTransform()->Stretch(-blur, -blur - 6, -blur, -blur + 6);
  }
  Image* bg = CreateImage("Background", root->transform(), RoundedSprite(radius), color, Image::Type::Sliced);
  bg->rectTransform()->Stretch();
  return root;
}

Text* UiFactory::CreateText(const std::string& name, Transform* parent, const std::string& text, int fontSize,
                            Color color, TextAnchor alignment, bool bold) {
  RectTransform* rt = CreateRect(name, parent);
  Text* t = rt->gameObject()->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  t->bold = bold;
  return t;
}

// The background image sits on the button's own object and doubles as its targetGraphic, while the
// label is a child that takes no presses, since Text turns raycastTarget off.
Button* UiFactory::CreateButton(const std::string& name, Transform* parent, const std::string& label, Color color) {
  Image* img = CreateImage(name, parent, RoundedSprite(UiTheme::kButtonRadius), color, Image::Type::Sliced);
  img->rectTransform()->sizeDelta = {240, 76};
  GameObject* go = img->gameObject();
  Button* b = go->AddComponent<Button>();
  b->targetGraphic = img;
  b->pressedScale = 0.95f;
  Text* t = CreateText("Label", go->transform(), label, UiTheme::kButtonTextSize, UiTheme::TextLight(),
                       TextAnchor::MiddleCenter, true);
  // At the starting size of 240 by 76 these insets leave 216 by 64 for the label.
  t->rectTransform()->Stretch(12, 6, 12, 6);
  // Long labels shrink from the button text size towards 14. As wrapping is on, a size that would
  // split a word is rejected, so a single long word shrinks before it breaks.
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 14;
  t->resizeTextMaxSize = UiTheme::kButtonTextSize;
  t->horizontalOverflow = HorizontalWrapMode::Wrap;
  t->shadow = true;
  t->shadowOffset = {0, -2};
  return b;
}

// The root holds the Slider and a transparent image; track, fill and handle are children. Fill and
// handle each sit in an area of their own, so their anchors are fractions of that area and can
// express the value directly.
Slider* UiFactory::CreateSlider(const std::string& name, Transform* parent, Color fillColor) {
  RectTransform* root = CreateRect(name, parent);
  root->sizeDelta = {420, 44};
  GameObject* go = root->gameObject();
  Image* track = CreateImage("Background", root->transform(), RoundedSprite(9), UiTheme::Track(), Image::Type::Sliced);
  // Insets of 13 in a row of 44 leave a bar 18 high, twice the corner radius of 9, so its ends are
  // half circles.
  track->rectTransform()->Stretch(0, 13, 0, 13);
  RectTransform* fillArea = CreateRect("Fill Area", root->transform());
  fillArea->Stretch(0, 13, 0, 13);
  Image* fill = CreateImage("Fill", fillArea->transform(), RoundedSprite(9), fillColor, Image::Type::Sliced);
  fill->rectTransform()->anchorMin = {0, 0};
  // Anchors from 0 to 0.5 with no extra size cover the left half, matching the starting value of
  // 0.5.
  fill->rectTransform()->anchorMax = {0.5f, 1};
  fill->rectTransform()->sizeDelta = {0, 0};
  fill->raycastTarget = false;
  RectTransform* slideArea = CreateRect("Handle Slide Area", root->transform());
  slideArea->Stretch(0, 0, 0, 0);
  Image* handle = CreateImage("Handle", slideArea->transform(), CircleSprite(44), UiTheme::TextLight());
  // The height comes from the anchors, which span the whole row, so the handle is 44 by 44 and the
  // round sprite is not distorted.
  handle->rectTransform()->sizeDelta = {44, 0};
  handle->rectTransform()->anchorMin = {0.5f, 0};
  handle->rectTransform()->anchorMax = {0.5f, 1};
  Image* hit = go->AddComponent<Image>();  // transparent: the whole row takes presses
  hit->color = Color::Clear();
  Slider* s = go->AddComponent<Slider>();
  s->fillRect = fill->rectTransform();
  s->handleRect = handle->rectTransform();
  s->targetGraphic = handle;
  // Keeps the handle at full size while it is held, unlike buttons, which shrink to 0.95.
  s->pressedScale = 1.0f;
  s->SetValueWithoutNotify(0.5f);
  return s;
}

// The box is both the object that takes presses and the targetGraphic; the checkmark is handed
// over as graphic.
Toggle* UiFactory::CreateToggle(const std::string& name, Transform* parent, Color color) {
  Image* box = CreateImage(name, parent, RoundedSprite(10), UiTheme::Track(), Image::Type::Sliced);
  box->rectTransform()->sizeDelta = {52, 52};
  Image* check = CreateImage("Checkmark", box->transform(), RoundedSprite(7), color, Image::Type::Sliced);
  // Leaves a mark of 34 by 34 inside the box of 52.
  check->rectTransform()->Stretch(9, 9, 9, 9);
  check->raycastTarget = false;
  Toggle* t = box->gameObject()->AddComponent<Toggle>();
  t->targetGraphic = box;
  t->graphic = check;
  return t;
}

// The ScrollRect is on the root, the viewport clips through its RectMask2D, and the content is a
// child of the viewport so that it is clipped while it moves.
ScrollRect* UiFactory::CreateScrollView(const std::string& name, Transform* parent, bool withGrid) {
  RectTransform* root = CreateRect(name, parent);
  root->sizeDelta = {800, 500};
  GameObject* go = root->gameObject();
  // A clear image over the whole view lets presses and drags register in gaps between items as
  // well.
  Image* hit = go->AddComponent<Image>();
  hit->color = Color::Clear();
  RectTransform* viewport = CreateRect("Viewport", root->transform());
  viewport->Stretch();
  viewport->gameObject()->AddComponent<RectMask2D>();
  RectTransform* content = CreateRect("Content", viewport->transform());
  // Anchors and pivot on the top edge make the content grow downwards when its height changes. The
  // zero width delta keeps it as wide as the viewport.
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  content->sizeDelta = {0, 500};
  if (withGrid) content->gameObject()->AddComponent<GridLayoutGroup>();
  ScrollRect* s = go->AddComponent<ScrollRect>();
  s->viewport = viewport;
  s->content = content;
  return s;
}

}  // namespace qf
