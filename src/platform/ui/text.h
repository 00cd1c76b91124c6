// Text: a label in DejaVu Sans (regular or bold). Wraps at spaces (inside a word when one word
// is wider than the rect), aligns to one of nine anchors, understands colour tags (see
// text_layout.h) and with bestFit picks the largest size between resizeTextMinSize and
// resizeTextMaxSize at which the text fits its rect. Optional outline and drop shadow.
// Sizes and offsets are reference units. Layout is cached until a field or the rect changes.
// Vertical overflow is shown by default; VerticalWrapMode::Truncate drops lines that do not fit.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"

namespace qf {

class Font;

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  int fontSize = 28;
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  float lineSpacing = 1.0f;
  bool supportRichText = true;

  bool outline = false;
  Color outlineColor{0, 0, 0, 0.6f};
  float outlineWidth = 1.5f;
  bool shadow = false;
  Color shadowColor{0, 0, 0, 0.35f};
  Vector2 shadowOffset{0.0f, -2.0f};
  float shadowSoftness = 1.5f;

  // Results of the current layout (computed on demand; 0 without a font).
  int resolvedFontSize();
  int lineCount();
  float preferredWidth();   // widest line at the resolved size
  float preferredHeight();  // all lines at the resolved size

  void Populate(UiMesh& mesh, const GraphicContext& ctx) override;

  // The face this text uses, from its engine's UiSystem; null when there is none.
  Font* font() const;

 private:
  struct Key {
    std::string text;
    int fontSize, minSize, maxSize;
    bool bold, bestFit, rich, wrap, truncate;
    TextAnchor alignment;
    float lineSpacing;
    Rect rect;
    bool operator==(const Key&) const = default;
  };
  Key MakeKey(const Rect& rect) const;
  bool Refresh(const Rect& rect);

  Key key_{};
  bool valid_ = false;
  std::vector<StyledChar> chars_;
  TextLayoutResult layout_;
  int resolved_ = 0;
};

}  // namespace qf
