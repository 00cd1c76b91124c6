/*
 * Resolves anchors, pivot and offsets into a rectangle around the pivot and an affine map from
 * that local space to screen pixels. The queries go through Resolve, which climbs the parents
 * recursively to a root canvas or to the topmost RectTransform, then applies Compute on the way
 * back down. No result is kept, so each query repeats the climb. Stretch, Place and
 * SetSizeWithCurrentAnchors only write layout fields; the last reads the parent's current size, so
 * its result holds until the parent or the anchors change.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace qf {
namespace {
float ZRotation(const Quaternion& q) {
  if (q.x == 0 && q.y == 0 && q.z == 0) return 0.0f;
  return Quat::ToEuler(q).z;
}
}  // namespace

// Looks at the direct parent only: a plain object in between ends the chain, and Resolve then
// treats this rect as a topmost one.
RectTransform* RectTransform::parentRect() const {
  Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

// The origin is the screen centre. On a 1920x1080 screen with scale 1.5 the rect is 1280x720 from
// (-640, -360), and that corner maps to pixel (0, 0).
void RectTransform::RootOf(const Canvas& canvas, Rect* outRect, Affine2* outToScreen) {
  float s = canvas.ComputedScale();
  float w = Screen::width() / s, h = Screen::height() / s;
  *outRect = {-w * 0.5f, -h * 0.5f, w, h};
  *outToScreen = Affine2::Translate({Screen::width() * 0.5f, Screen::height() * 0.5f}) * Affine2::Scale({s, s});
}

void RectTransform::Compute(const Rect& pr, const Affine2& parentToScreen, Rect* outRect, Affine2* outToScreen) const {
  Vector2 aMin = pr.min() + anchorMin * pr.size();
  Vector2 aMax = pr.min() + anchorMax * pr.size();
  Vector2 size = (aMax - aMin) + sizeDelta;
  // For a parent spanning -640..640 with anchors 0 and 1, sizeDelta.x -40, pivot 0.5 and
  // anchoredPosition.x 10, the width is 1240 and the pivot lies at 10.
  Vector2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
  *outRect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  Transform* t = transform();
  Vector2 scale = Vector2(t->localScale.x, t->localScale.y) * animScale;
  // Points are scaled first, then rotated, then moved; another order would swing the rect around
  // the parent's origin.
  Affine2 local = Affine2::Translate(pivotPos);
  float rot = ZRotation(t->localRotation);
  if (rot != 0.0f) local = local * Affine2::Rotate(rot);
  if (scale != Vector2(1.0f)) local = local * Affine2::Scale(scale);
  *outToScreen = parentToScreen * local;
}

void RectTransform::Resolve(Rect* outRect, Affine2* outToScreen) const {
  // A nested canvas falls through and is laid out by its anchors like any other rect.
  if (Canvas* c = GetComponent<Canvas>(); c && !c->parentCanvas()) {
    RootOf(*c, outRect, outToScreen);
    return;
  }
  Rect pr;
  Affine2 pm;
  if (RectTransform* p = parentRect()) {
    p->Resolve(&pr, &pm);
  } else {
    pr = {0, 0, 0, 0};  // not under a canvas: place in raw screen pixels
  }
  Compute(pr, pm, outRect, outToScreen);
}

Rect RectTransform::rect() const {
  Rect r;
  Affine2 m;
  Resolve(&r, &m);
  return r;
}

Affine2 RectTransform::localToScreen() const {
  Rect r;
  Affine2 m;
  Resolve(&r, &m);
  return m;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Rect r;
  Affine2 m;
  Resolve(&r, &m);
  Vector2 c[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
                  m.Apply({r.xMax(), r.yMin()})};
  return {Vector3(c[0], 0), Vector3(c[1], 0), Vector3(c[2], 0), Vector3(c[3], 0)};
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2* local) const {
  Affine2 m = localToScreen();
  // A zero scale here or in a parent leaves nothing to invert; *local then stays unwritten.
  if (std::fabs(m.determinant()) < 1e-12f) return false;
  *local = m.Inverse().Apply(screen);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 p;
  return ScreenPointToLocal(screen, &p) && rect().Contains(p);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = axis == Axis::Horizontal ? 0 : 1;
  Rect pr;
  if (RectTransform* p = parentRect()) pr = p->rect();
  else if (Canvas* c = GetComponent<Canvas>()) {
    Affine2 m;
    RootOf(*c, &pr, &m);
  }
  float parentSize = i == 0 ? pr.width : pr.height;
  // Filling a 720 high parent (anchors 0 and 1), a height of 500 needs sizeDelta -220.
  sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt) {
  anchorMin = anchorMax = anchor;
  // A negative pivotAt.x, as in the default, means the pivot follows the anchor.
  pivot = pivotAt.x < 0 ? anchor : pivotAt;
  anchoredPosition = position;
  sizeDelta = size;
}

}  // namespace qf
