// Text layout without GL: rich-text colour tags, line wrapping, alignment and best fit.
// Coordinates are the text rect's local units (y up); a glyph is placed by its pen position on
// its line's baseline. Tags: <color=#rrggbb>, <color=#rrggbbaa>, <color=name> (optionally quoted)
// closed by </color>, nestable; <b>, <i>, <size=n> and their closings are accepted and ignored.
// Anything else that looks like a tag is shown as typed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/ui_geometry.h"

namespace qf {

class Font;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct StyledChar {
  uint32_t codepoint;
  bool hasColor = false;
  Color color;
};

struct TextLayoutSettings {
  float fontSize = 24.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool truncate = false;  // drop lines that do not fit the rect's height
  float lineSpacing = 1.0f;
};

struct LaidGlyph {
  size_t charIndex;
  float x, baseline;
};

struct TextLayoutResult {
  std::vector<LaidGlyph> glyphs;
  int lineCount = 0;
  float width = 0;   // widest line
  float height = 0;  // lines x line height
  bool fits = true;  // within the rect without breaking a word
};

std::vector<StyledChar> ParseRichText(const std::string& text, bool richText);
// Named or #hex colour; false when not recognised.
bool ParseColor(const std::string& value, Color* out);

TextLayoutResult LayoutText(Font& font, const std::vector<StyledChar>& chars, const Rect& rect,
                            const TextLayoutSettings& settings);
// The largest whole size in [minSize, maxSize] at which the text fits (minSize when none does).
int BestFitSize(Font& font, const std::vector<StyledChar>& chars, const Rect& rect, TextLayoutSettings settings,
                int minSize, int maxSize);

}  // namespace qf
