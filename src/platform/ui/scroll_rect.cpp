/*
 * Moves a scroll view's content by finger, wheel and inertia, and lays out grids of children. A
 * drag records its start in OnBeginDrag, OnDrag places the content from there, and LateUpdate
 * samples the speed meanwhile, then glides or springs back once OnEndDrag has let go. Moves end in
 * SetContentPosition, which knows nothing of the ends: callers correct their target with Offset
 * first. GridLayoutGroup::Arrange works apart from this, but when it sizes the content, Bounds
 * sees the new height on its next call.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace qf {

RectTransform* ScrollRect::view() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(Rect* viewRect, Rect* contentRect) const {
  RectTransform* v = view();
  RectTransform* c = content.get();
  if (!v || !c) return false;
  *viewRect = v->rect();
  // Going through the screen lets the content and the view have different parents and scales. Two
  // opposite corners suffice while the content is not rotated against the view.
  Affine2 toView = v->localToScreen().Inverse() * c->localToScreen();
  Rect cr = c->rect();
  Vector2 p0 = toView.Apply(cr.min()), p1 = toView.Apply(cr.max());
  *contentRect = Rect::MinMax(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y));
  return true;
}

// Tests the content as if already moved by delta. With a view spanning -200..200 and a 1000 high
// content whose top would land at 170, off.y is 30, which closes the gap.
Vector2 ScrollRect::Offset(Vector2 delta) const {
  Vector2 off{0.0f};
  if (movementType == MovementType::Unrestricted) return off;
  Rect vr, cr;
  if (!Bounds(&vr, &cr)) return off;
  cr.x += delta.x;
  cr.y += delta.y;
  if (horizontal) {
    if (cr.width <= vr.width) off.x = vr.xMin() - cr.xMin();  // short content rests at the left
    else if (cr.xMin() > vr.xMin()) off.x = vr.xMin() - cr.xMin();
    else if (cr.xMax() < vr.xMax()) off.x = vr.xMax() - cr.xMax();
  }
  if (vertical) {
    if (cr.height <= vr.height) off.y = vr.yMax() - cr.yMax();  // short content rests at the top
    else if (cr.yMax() < vr.yMax()) off.y = vr.yMax() - cr.yMax();
    else if (cr.yMin() > vr.yMin()) off.y = vr.yMin() - cr.yMin();
  }
  return off;
}

// At a canvas scale of 1.5, 30 pixels of finger travel become 20 units.
float ScrollRect::UnitsPerPixel() const {
  RectTransform* c = content.get();
  RectTransform* parent = c ? c->parentRect() : nullptr;
  float s = parent ? parent->localToScreen().scaleY() : 1.0f;
  return s > 1e-6f ? 1.0f / s : 1.0f;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  if (!horizontal) p.x = c->anchoredPosition.x;
  if (!vertical) p.y = c->anchoredPosition.y;
  // LateUpdate comes here every frame, so this test keeps listeners quiet while the content rests.
  if (p != c->anchoredPosition) {
    c->anchoredPosition = p;
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  // A touch stops a running glide even if no drag follows, but a second finger must not disturb
  // the drag in progress.
  if (!dragging_) velocity_ = Vector2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (dragging_ || !content) return;
  dragging_ = true;
  dragPointer_ = e.pointerId;
  pointerStart_ = e.position;
  contentStart_ = content->anchoredPosition;
  velocity_ = Vector2(0.0f);
  // Makes the first LateUpdate of the drag only record a position, so no movement from before it
  // counts as finger speed.
  havePrev_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.pointerId != dragPointer_ || !content) return;
  // Measured from the start of the drag instead of summing deltas, so content held back at an end
  // meets the finger again when it returns.
  Vector2 target = contentStart_ + (e.position - pointerStart_) * UnitsPerPixel();
  Vector2 delta = target - content->anchoredPosition;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  Vector2 off = Offset(delta);
  if (movementType == MovementType::Clamped) {
    target += off;
  } else if (movementType == MovementType::Elastic) {
    Rect vr, cr;
    Bounds(&vr, &cr);
    for (int a = 0; a < 2; ++a) {
      if (off[a] == 0) continue;
      float viewSize = a == 0 ? vr.width : vr.height;
      float over = -off[a];
      // The further the pull, the less it gives, and the stretch never reaches the view size.
      // Pulling 100 units past the end of a 400 unit view shows about 48.
      float rubber = (1.0f - 1.0f / (std::fabs(over) * 0.55f / std::max(1.0f, viewSize) + 1.0f)) * viewSize;
      target[a] += off[a] + (over > 0 ? rubber : -rubber);
    }
  }
  SetContentPosition(target);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.pointerId != dragPointer_) return;
  dragging_ = false;
  dragPointer_ = -1;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!content) return;
  Vector2 d = e.scrollDelta * scrollSensitivity;
  // With only the horizontal axis enabled, an ordinary vertical wheel scrolls sideways.
  Vector2 step{horizontal ? (vertical ? d.x : d.x + d.y) : 0.0f, vertical ? -d.y : 0.0f};
  if (!horizontal && !vertical) return;
  Vector2 target = content->anchoredPosition + step;
  // Elastic content is also held at its ends here; only a drag or a glide overshoots.
  if (movementType != MovementType::Unrestricted) target += Offset(target - content->anchoredPosition);
  velocity_ = Vector2(0.0f);
  SetContentPosition(target);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  if (dt <= 0) return;
  if (!dragging_) {
    Vector2 off = Offset({0, 0});
    Vector2 p = c->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && off[a] != 0) {
        // Exponential, so the pace does not depend on the frame rate: at 60 frames per second and
        // elasticity 0.1, about 34% of the gap closes per frame.
        float k = 1.0f - std::exp(-dt / std::max(0.01f, elasticity) * 2.5f);
        p[a] += off[a] * k;
        // Below half a unit this adds the remaining part, so the spring ends exactly at the limit
        // instead of creeping towards it.
        if (std::fabs(off[a]) < 0.5f) p[a] += off[a] * (1 - k);
        velocity_[a] = 0;
      } else if (inertia) {
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[a]) < 1.0f) velocity_[a] = 0;
        p[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Runs with zero velocity too, so content left outside the ends by a size change is pulled
      // back. Speed is dropped only on the axis that hit an end.
      Vector2 o = Offset(p - c->anchoredPosition);
      for (int a = 0; a < 2; ++a)
        if (o[a] != 0) velocity_[a] = 0;
      p += o;
    }
    SetContentPosition(p);
  } else if (inertia && havePrev_) {
    Vector2 v = (c->anchoredPosition - prevPosition_) / dt;
    // Moves a sixth of the way to the measured speed per frame at 60 frames per second: one jerky
    // frame hardly counts, and a finger held still before lifting lets the glide fade.
    velocity_ = velocity_ + (v - velocity_) * Mathf::Clamp01(dt * 10.0f);
  }
  prevPosition_ = c->anchoredPosition;
  havePrev_ = true;
}

// Without this reset, a drag cut off by disabling would leave dragging_ set and OnBeginDrag would
// refuse the next one.
void ScrollRect::OnDisable() {
  dragging_ = false;
  dragPointer_ = -1;
  velocity_ = Vector2(0.0f);
}

float ScrollRect::verticalNormalizedPosition() const {
  Rect vr, cr;
  if (!Bounds(&vr, &cr) || cr.height <= vr.height) return cr.yMin() > vr.yMin() ? 1.0f : 0.0f;
  // With a 400 high view and 1000 high content, the top end has the content's bottom 600 below the
  // view's, giving 1.
  return (vr.yMin() - cr.yMin()) / (cr.height - vr.height);
}

// Leaves velocity_ and the drag start alone: a glide carries on from the new place, and the next
// OnDrag overrides it.
void ScrollRect::SetVerticalNormalizedPosition(float v) {
  Rect vr, cr;
  if (!Bounds(&vr, &cr) || !content) return;
  float want = vr.yMin() - Mathf::Clamp01(v) * std::max(0.0f, cr.height - vr.height);
  SetContentPosition(content->anchoredPosition + Vector2(0, (want - cr.yMin())));
}

float ScrollRect::horizontalNormalizedPosition() const {
  Rect vr, cr;
  if (!Bounds(&vr, &cr) || cr.width <= vr.width) return cr.xMin() < vr.xMin() ? 1.0f : 0.0f;
  return (vr.xMin() - cr.xMin()) / (cr.width - vr.width);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  Rect vr, cr;
  if (!Bounds(&vr, &cr) || !content) return;
  float want = vr.xMin() - Mathf::Clamp01(v) * std::max(0.0f, cr.width - vr.width);
  SetContentPosition(content->anchoredPosition + Vector2(want - cr.xMin(), 0));
}

void GridLayoutGroup::Arrange() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  std::vector<RectTransform*> items;
  for (Transform* t : transform()->children()) {
    GameObject* go = t->gameObject();
    if (!includeInactive && !go->activeSelf()) continue;
    if (RectTransform* rt = go->GetComponent<RectTransform>()) items.push_back(rt);
  }
  Rect r = self->rect();
  float inner = r.width - paddingLeft - paddingRight;
  // The last column has no gap after it, hence the extra spacing: 500 units with cells of 100 and
  // gaps of 20 give 520 / 120, so 4 columns.
  int cols = columns > 0 ? columns
                         : std::max(1, static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x))));
  // Rounds up: 10 items in 4 columns take 3 rows.
  int rows = items.empty() ? 0 : (static_cast<int>(items.size()) + cols - 1) / cols;
  if (fitHeight) {
    float h = paddingTop + paddingBottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    self->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
  }
  float rowWidth = cols * cellSize.x + (cols - 1) * spacing.x;
  // Centres the full column count, so a short last row still starts under the first column.
  float x0 = paddingLeft + (centerRows ? std::max(0.0f, (inner - rowWidth) * 0.5f) : 0.0f);
  for (size_t i = 0; i < items.size(); ++i) {
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    RectTransform* it = items[i];
    it->anchorMin = it->anchorMax = {0, 1};
    // The pivot is the centre of scaling, so a pressed cell shrinks in place. The child's own
    // anchors, pivot and size are overwritten on each call.
    it->pivot = {0.5f, 0.5f};
    it->sizeDelta = cellSize;
    it->anchoredPosition = {x0 + col * (cellSize.x + spacing.x) + cellSize.x * 0.5f,
                            -(paddingTop + row * (cellSize.y + spacing.y) + cellSize.y * 0.5f)};
  }
}

}  // namespace qf
