/*
 * Keeps a label's layout cached and turns it into textured quads. The size and line queries and
 * Populate go through Refresh, which lays the text out again only when the key made from the
 * fields and the rect has changed. Populate then walks the same glyph list up to three times, for
 * shadow, outline and face, varying the offset, edge, softness and colour. Glyph positions stay in
 * local units until LocalQuad applies the toScreen transform.
 */
#include "platform/ui/text.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_mesh.h"
#include "platform/ui/ui_system.h"

namespace qf {

Font* Text::font() const {
  UiSystem* ui = gameObject()->engine()->GetSystem<UiSystem>();
  return ui ? ui->fonts().Get(bold) : nullptr;
}

// The values are matched to Key's members by position, so both lists must keep the same order. A
// new field that affects layout has to be added to both, or changing it would leave the old layout
// in use. Colours, outline and shadow are left out because Populate applies them afterwards.
Text::Key Text::MakeKey(const Rect& rect) const {
  return {text,     fontSize,       resizeTextMinSize, resizeTextMaxSize,
          bold,     resizeTextForBestFit, supportRichText, horizontalOverflow == HorizontalWrapMode::Wrap,
          verticalOverflow == VerticalWrapMode::Truncate, alignment, lineSpacing, rect};
}

// False means there is no font; the cached state is then left as it was.
bool Text::Refresh(const Rect& rect) {
  Key k = MakeKey(rect);
  if (valid_ && k == key_) return true;
  Font* f = font();
  if (!f) return false;
  // Parsing depends only on the string and the tag switch, so a new rect or size reuses chars_.
  // The test needs the old key_, which is replaced further down.
  if (!valid_ || k.text != key_.text || k.rich != key_.rich) chars_ = ParseRichText(text, supportRichText);
  TextLayoutSettings s;
  s.alignment = alignment;
  s.wrap = k.wrap;
  s.truncate = k.truncate;
  s.lineSpacing = lineSpacing;
  resolved_ = resizeTextForBestFit ? BestFitSize(*f, chars_, rect, s, resizeTextMinSize, resizeTextMaxSize)
                                   : std::max(1, fontSize);
  s.fontSize = static_cast<float>(resolved_);
  layout_ = LayoutText(*f, chars_, rect, s);
  key_ = std::move(k);
  valid_ = true;
  return true;
}

int Text::resolvedFontSize() {
  RectTransform* rt = rectTransform();
  return rt && Refresh(rt->rect()) ? resolved_ : 0;
}
int Text::lineCount() {
  RectTransform* rt = rectTransform();
  return rt && Refresh(rt->rect()) ? layout_.lineCount : 0;
}
float Text::preferredWidth() {
  RectTransform* rt = rectTransform();
  return rt && Refresh(rt->rect()) ? layout_.width : 0.0f;
}
float Text::preferredHeight() {
  RectTransform* rt = rectTransform();
  return rt && Refresh(rt->rect()) ? layout_.height : 0.0f;
}

void Text::Populate(UiMesh& mesh, const GraphicContext& ctx) {
  Color base = FinalColor(ctx.alpha);
  // Refresh succeeds only with a font or with a layout made by one, and it runs last, so hidden or
  // empty labels cost no layout.
  if (base.a <= 0.0f || text.empty() || !Refresh(ctx.rect)) return;
  Font& f = *font();
  UiTexture* atlas = f.atlas();
  mesh.SetTexture(atlas);
  const float k = resolved_ / Font::kBakeSize;  // reference units per bake pixel
  const float inv = 1.0f / Font::kAtlasSize;
  const float dpp = Font::DistancePerPixel();
  // The glyph outline lies at 0.5 and the field falls by dpp per bake pixel outwards. This floor
  // stops wide outlines and shadows at 90% of the padding around each glyph.
  const float minEdge = 0.5f - Font::kPadding * dpp * 0.9f;

  auto pass = [&](Vector2 offset, float edge, float soft, const Color* override) {
    for (const LaidGlyph& g : layout_.glyphs) {
      const StyledChar& sc = chars_[g.charIndex];
      const Font::BakedGlyph& b = f.Bake(sc.codepoint);
      if (b.w == 0) continue;
      Color c = base;
      // A tag colour replaces the label's own colour but is still multiplied by the tint and the
      // final alpha, so fades reach tagged text too. Shadow and outline override both.
      if (override) c = *override;
      else if (sc.hasColor) c = {sc.color.r * tint().r, sc.color.g * tint().g, sc.color.b * tint().b, sc.color.a * base.a};
      float x0 = g.x + b.xoff * k + offset.x, y1 = g.baseline - b.yoff * k + offset.y;
      float x1 = x0 + b.w * k, y0 = y1 - b.h * k;
      Vector2 q[4];
      LocalQuad(ctx.toScreen, x0, y0, x1, y1, q);
      // The v range is passed larger value first because local y points up while atlas rows count
      // downwards.
      mesh.AddQuad(q, Rect::MinMax(b.x * inv, (b.y + b.h) * inv, (b.x + b.w) * inv, b.y * inv), c, edge, soft);
    }
  };
  // Shadow, outline and face are added in that order so that each later pass lies over the earlier
  // ones.
  if (shadow) {
    Color sc = shadowColor;
    sc.a *= base.a;
    // Dividing by k turns reference units into bake pixels, and dpp turns those into field
    // distance. The spread makes the shadow as wide as the outlined glyph.
    float spread = outline ? outlineWidth / k * dpp : 0.0f;
    pass(shadowOffset, std::max(minEdge, 0.5f - spread), shadowSoftness / k * dpp, &sc);
  }
  if (outline) {
    Color oc = outlineColor;
    oc.a *= base.a;
    pass({0, 0}, std::max(minEdge, 0.5f - outlineWidth / k * dpp), 0.0f, &oc);
  }
  pass({0, 0}, 0.5f, 0.0f, nullptr);
}

}  // namespace qf
