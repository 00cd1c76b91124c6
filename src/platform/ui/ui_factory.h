// Ready-made interface pieces in the house style (UiTheme), built from the plain widgets so they
// can be changed afterwards like any other object. Each returns its main component; children
// have fixed names ("Shadow", "Background", "Label", "Fill", "Handle", "Viewport", "Content").
// Sprites come from the current engine's UiSystem cache, so a thousand buttons share a texture.
#pragma once

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace qf {

class Transform;

class UiFactory {
 public:
  // A root canvas with a GraphicRaycaster.
  static Canvas* CreateCanvas(const std::string& name, int sortOrder = 0, Transform* parent = nullptr);
  static RectTransform* CreateRect(const std::string& name, Transform* parent);
  static Image* CreateImage(const std::string& name, Transform* parent, SpritePtr sprite, Color color,
                            Image::Type type = Image::Type::Simple);
  // A rounded panel with a soft shadow: the returned rect holds "Shadow" and "Background"; add
  // content as further children.
  static RectTransform* CreatePanel(const std::string& name, Transform* parent, Color color = {},
                                    float radius = 24.0f, bool shadow = true);
  static Text* CreateText(const std::string& name, Transform* parent, const std::string& text, int fontSize,
                          Color color, TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false);
  // A rounded button with a bold centred label, press tint and a slight press shrink.
  static Button* CreateButton(const std::string& name, Transform* parent, const std::string& label, Color color);
  // Track, fill and a round handle; horizontal, 0..1 unless changed.
  static Slider* CreateSlider(const std::string& name, Transform* parent, Color fillColor);
  static Toggle* CreateToggle(const std::string& name, Transform* parent, Color color);
  // A vertical scroll view; its content rect is anchored to the top and grows with a grid.
  static ScrollRect* CreateScrollView(const std::string& name, Transform* parent, bool withGrid = true);

  static SpritePtr RoundedSprite(float radius, float outline = 0.0f);
  static SpritePtr CircleSprite(float diameter);
  static SpritePtr ShadowSprite(float radius, float blur);

};

}  // namespace qf
