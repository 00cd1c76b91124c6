/*
 * Turns an image's settings into textured quads or triangles for the frame's mesh. Populate
 * settles colour, texture and the fitted rect, then hands bordered sprites to the nine-cell path
 * and partial radial fills to the fan path. Everything else, including a linear fill cut down to
 * its visible part, ends as a single quad. Geometry is computed in local units and taken to the
 * screen last, so rotation and scale need no special handling.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_mesh.h"

namespace qf {

void Image::SetNativeSize() {
  if (!sprite) return;
  if (RectTransform* rt = rectTransform()) {
    Vector2 s = sprite->size();
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s.x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s.y);
  }
}

void Image::Populate(UiMesh& mesh, const GraphicContext& ctx) {
  Color c = FinalColor(ctx.alpha);
  // Leaves before the texture is set, so an invisible image does not touch the mesh.
  if (c.a <= 0.0f) return;
  Rect r = ctx.rect;
  Rect uv = sprite ? sprite->uv : ctx.whiteUv;
  float edge = sprite ? sprite->drawMode() : ctx.whiteEdge;
  mesh.SetTexture(sprite && sprite->texture ? sprite->texture.get() : ctx.white);

  // Fits the sprite inside the rect and centres it. A 200x100 sprite in a 100x100 rect has ratio 2
  // against 1, so the height drops to 50 and y moves up by 25.
  if (preserveAspect && sprite && type != Type::Sliced && sprite->pixelSize.x > 0 && sprite->pixelSize.y > 0 &&
      r.width > 0 && r.height > 0) {
    float sa = sprite->pixelSize.x / sprite->pixelSize.y, ra = r.width / r.height;
    Vector2 ctr = r.center();
    if (sa > ra) r.height = r.width / sa;
    else r.width = r.height * sa;
    r.x = ctr.x - r.width * 0.5f;
    r.y = ctr.y - r.height * 0.5f;
  }

  // A sliced image without a sprite or border falls through to the plain quad.
  if (type == Type::Sliced && sprite && sprite->hasBorder()) {
    PopulateSliced(mesh, ctx, r, c, edge);
    return;
  }
  if (type == Type::Filled) {
    float f = Mathf::Clamp01(fillAmount);
    if (f <= 0.0f) return;
    if (fillMethod == FillMethod::Radial360) {
      // A full circle covers the whole rect, so it too uses the plain quad.
      if (f < 1.0f) {
        PopulateRadial(mesh, ctx, r, uv, c, edge);
        return;
      }
    } else if (fillMethod == FillMethod::Horizontal) {
      // The shift needs the full width, so it comes before the shrink. At fill 0.25 and width 200,
      // x moves by 150 and the width becomes 50; uv is cut by the same share, so the picture is
      // revealed, not squeezed.
      if (fillOrigin == 1) {
        r.x += r.width * (1 - f);
        uv.x += uv.width * (1 - f);
      }
      r.width *= f;
      uv.width *= f;
    } else {
      if (fillOrigin == 1) {
        r.y += r.height * (1 - f);
        uv.y += uv.height * (1 - f);
      }
      r.height *= f;
      uv.height *= f;
    }
  }
  Vector2 q[4];
  LocalQuad(ctx.toScreen, r.xMin(), r.yMin(), r.xMax(), r.yMax(), q);
  mesh.AddQuad(q, uv, c, edge);
}

void Image::PopulateSliced(UiMesh& mesh, const GraphicContext& ctx, const Rect& r, const Color& c, float edge) {
  const Sprite& s = *sprite;
  // Converts border pixels to local units: a 20-pixel border at 2 pixels per unit is 10 units
  // wide, or 5 with a multiplier of 2.
  float unit = 1.0f / (s.pixelsPerUnit * (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f));
  float bl = s.border.x * unit, bb = s.border.y * unit, br = s.border.z * unit, bt = s.border.w * unit;
  // Borders wider than the rect shrink together so the corners meet.
  if (bl + br > r.width && bl + br > 0) {
    // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the middle
    // column vanishes.
    float k = r.width / (bl + br);
    bl *= k;
    br *= k;
  }
  if (bb + bt > r.height && bb + bt > 0) {
    float k = r.height / (bb + bt);
    bb *= k;
    bt *= k;
  }
  float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
  // Texture cuts use the original border pixels, so shrunken corners still show their whole
  // artwork.
  float pu = s.uv.width / s.pixelSize.x, pv = s.uv.height / s.pixelSize.y;
  float us[4] = {s.uv.xMin(), s.uv.xMin() + s.border.x * pu, s.uv.xMax() - s.border.z * pu, s.uv.xMax()};
  float vs[4] = {s.uv.yMin(), s.uv.yMin() + s.border.y * pv, s.uv.yMax() - s.border.w * pv, s.uv.yMax()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Skips cells without area, such as the column of a missing border.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      Vector2 q[4];
      LocalQuad(ctx.toScreen, xs[i], ys[j], xs[i + 1], ys[j + 1], q);
      mesh.AddQuad(q, Rect::MinMax(us[i], vs[j], us[i + 1], vs[j + 1]), c, edge);
    }
}

// A fan from the centre to the rect's edge, swept from the origin side through fillAmount x 360.
void Image::PopulateRadial(UiMesh& mesh, const GraphicContext& ctx, const Rect& r, const Rect& uv, const Color& c,
                           float edge) {
  static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
  // The double remainder keeps the index in 0..3 for negative origins too: -1 becomes 3.
  float start = kStart[((fillOrigin % 4) + 4) % 4] * Mathf::Deg2Rad;
  float sweep = Mathf::Clamp01(fillAmount) * 2.0f * Mathf::PI * (fillClockwise ? -1.0f : 1.0f);
  Vector2 ctr = r.center();
  Vector2 half = r.size() * 0.5f;
  // Follows a ray from the centre to whichever side it meets first. The huge fallback takes the
  // place of a division by nearly zero when the ray runs parallel to a side.
  auto edgePoint = [&](float a) {
    Vector2 d{std::cos(a), std::sin(a)};
    float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
    float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
    return ctr + d * std::min(tx, ty);
  };
  auto toUv = [&](Vector2 p) {
    return Vector2(uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height);
  };
  // The rect's edges are straight, so the fan needs a vertex only at the corners it passes.
  float dir = fillClockwise ? -1.0f : 1.0f;
  std::vector<float> offsets{0.0f};
  for (Vector2 k : {Vector2(1, 1), Vector2(-1, 1), Vector2(-1, -1), Vector2(1, -1)}) {
    float a = std::atan2(k.y * half.y, k.x * half.x);
    // Distance from the start in the sweep direction. Adding two full turns keeps fmod's argument
    // positive, so the result lies in 0..2 pi.
    float off = std::fmod((a - start) * dir + 4.0f * Mathf::PI, 2.0f * Mathf::PI);
    if (off > 1e-5f && off < std::fabs(sweep)) offsets.push_back(off);
  }
  std::sort(offsets.begin(), offsets.end());
  // The end closes the sorted list. A square half filled clockwise from the bottom has offsets 0,
  // 45, 135 and 180 degrees, which makes three triangles.
  offsets.push_back(std::fabs(sweep));
  Vector2 cs = ctx.toScreen.Apply(ctr), cuv = toUv(ctr);
  for (size_t i = 1; i < offsets.size(); ++i) {
    Vector2 p0 = edgePoint(start + dir * offsets[i - 1]), p1 = edgePoint(start + dir * offsets[i]);
    Vector2 pts[3] = {cs, ctx.toScreen.Apply(p0), ctx.toScreen.Apply(p1)};
    Vector2 uvs[3] = {cuv, toUv(p0), toUv(p1)};
    mesh.AddTriangle(pts, uvs, c, edge);
  }
}

}  // namespace qf
