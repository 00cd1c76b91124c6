// 2D geometry of the interface: axis-aligned rectangles and the affine map from a widget's local
// space (origin at its pivot, units of the canvas reference resolution) to screen pixels
// (origin bottom-left).
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace qf {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  static Rect MinMax(float x0, float y0, float x1, float y1) { return {x0, y0, x1 - x0, y1 - y0}; }
  Rect Intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    return MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
  }
  bool operator==(const Rect&) const = default;
};

// p' = (a*x + c*y + tx, b*x + d*y + ty)
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float determinant() const { return a * d - b * c; }
  Affine2 Inverse() const {
    float det = determinant();
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Length of the local x unit in screen pixels (the uniform scale for axis-aligned maps).
  float scaleX() const { return std::sqrt(a * a + b * b); }
  float scaleY() const { return std::sqrt(c * c + d * d); }
  static Affine2 Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2 Rotate(float degrees) {
    float r = degrees * Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
};

}  // namespace qf
