/*
 * Turns each frame's touches and wheel movement into pointer events for interface objects. Process
 * keeps one Pointer per finger and runs it through Press, Move and Release; the receivers picked
 * at the press, not those under the finger later, get the drag and up events. They are held as
 * Refs and looked up again for each call, since a handler may have destroyed or disabled them.
 * over_ is rebuilt every frame and records which fingers are on the interface.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace qf {

EventSystem* EventSystem::current() {
  Engine* e = Engine::CurrentOrNull();
  UiSystem* ui = e ? e->GetSystem<UiSystem>() : nullptr;
  return ui ? &ui->eventSystem() : nullptr;
}

// Walks from the object up through its parents, so a press on a label inside a button reaches the
// button. kind may combine several bits; one match is enough.
PointerHandler* FindPointerHandler(GameObject* object, unsigned kind) {
  for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()))
        if (h->isActiveAndEnabled() && !h->isDestroying() && (h->handledPointerEvents() & kind)) return h;
  return nullptr;
}

namespace {
// Calls fn on the receiver if it still lives and still handles the kind.
template <class Fn>
void Send(const Ref<GameObject>& target, unsigned kind, Fn fn) {
  GameObject* go = target.get();
  if (!go || !go->activeInHierarchy()) return;
  for (auto& c : go->components())
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()))
      if (h->isActiveAndEnabled() && (h->handledPointerEvents() & kind)) {
        fn(*h);
        return;
      }
}
GameObject* ObjectOf(PointerHandler* h) { return h ? h->gameObject() : nullptr; }
}  // namespace

// Scales the threshold with the window height, by 1.5 at 1080 pixels, and by no less than 0.25 on
// very small windows.
float EventSystem::ThresholdPixels() const { return dragThreshold * std::max(0.25f, Screen::height() / 720.0f); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  if (pointerId >= 0) {
    auto it = over_.find(pointerId);
    return it != over_.end() && it->second;
  }
  // A negative id asks about any pointer: first the fingers, then the mouse position.
  for (auto& [id, over] : over_)
    if (over) return true;
  return ui_.Raycast(Input::mousePosition()) != nullptr;
}

GameObject* EventSystem::pressedObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.data.pointerPress.get();
}

void EventSystem::Reset() {
  pointers_.clear();
  over_.clear();
}

void EventSystem::Press(Pointer& p) {
  PointerEventData& d = p.data;
  GameObject* hit = ui_.Raycast(d.position);
  d.pointerEnter = hit;
  d.pressPosition = d.position;
  d.delta = Vector2(0.0f);
  d.dragging = false;
  d.eligibleForClick = true;
  PointerHandler* down = FindPointerHandler(hit, kPointerDown);
  // Without a down handler the nearest click handler is remembered, since Release compares against
  // it.
  PointerHandler* press = down ? down : FindPointerHandler(hit, kPointerClick);
  PointerHandler* drag = FindPointerHandler(hit, kBeginDrag | kDrag | kEndDrag | kInitializePotentialDrag);
  d.pointerPress = ObjectOf(press);
  d.pointerDrag = ObjectOf(drag);
  if (down) Send(d.pointerPress, kPointerDown, [&](PointerHandler& h) { h.OnPointerDown(d); });
  if (drag) Send(d.pointerDrag, kInitializePotentialDrag, [&](PointerHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Move(Pointer& p, bool lifting) {
  PointerEventData& d = p.data;
  if (!d.pointerDrag) return;
  if (!d.dragging && glm::length(d.position - d.pressPosition) >= ThresholdPixels()) {
    d.dragging = true;
    Send(d.pointerDrag, kBeginDrag, [&](PointerHandler& h) { h.OnBeginDrag(d); });
    // When the drag belongs to another object, such as a scroll view behind a button, the pressed
    // one gets its up now; clearing pointerPress keeps Release from sending a second.
    if (d.pointerPress && d.pointerPress.get() != d.pointerDrag.get()) {
      Send(d.pointerPress, kPointerUp, [&](PointerHandler& h) { h.OnPointerUp(d); });
      d.pointerPress = nullptr;
    }
    d.eligibleForClick = false;
  }
  // Lifting sends a last OnDrag even without movement, before Release sends OnEndDrag.
  if (d.dragging && (d.delta != Vector2(0.0f) || lifting))
    Send(d.pointerDrag, kDrag, [&](PointerHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(Pointer& p, bool canceled) {
  PointerEventData& d = p.data;
  d.canceled = canceled;
  GameObject* hit = ui_.Raycast(d.position);
  d.pointerEnter = hit;
  Ref<GameObject> press = d.pointerPress;
  if (press) Send(press, kPointerUp, [&](PointerHandler& h) { h.OnPointerUp(d); });
  // A click needs the finger to lift over the same click object it pressed, with no drag begun and
  // no cancel.
  if (press && d.eligibleForClick && !canceled && ObjectOf(FindPointerHandler(hit, kPointerClick)) == press.get())
    Send(press, kPointerClick, [&](PointerHandler& h) { h.OnPointerClick(d); });
  if (d.dragging) Send(d.pointerDrag, kEndDrag, [&](PointerHandler& h) { h.OnEndDrag(d); });
  d.pointerPress = nullptr;
  d.pointerDrag = nullptr;
  d.dragging = false;
}

void EventSystem::Process() {
  over_.clear();
  // Switching off ends held presses as canceled, so handlers get their up and end-drag but no
  // click.
  if (!enabled) {
    for (auto& [id, p] : pointers_) Release(p, true);
    pointers_.clear();
    return;
  }
  std::vector<int> seen;
  int n = Input::touchCount();
  for (int i = 0; i < n; ++i) {
    Touch t = Input::GetTouch(i);
    seen.push_back(t.fingerId);
    auto it = pointers_.find(t.fingerId);
    // A finger first seen in a later phase, for instance after Reset, is pressed now and then goes
    // on to the move and lift steps below; a repeated Began cancels the old press first.
    if (t.phase == TouchPhase::Began || it == pointers_.end()) {
      if (it != pointers_.end()) Release(it->second, true);
      Pointer& p = pointers_[t.fingerId];
      p = Pointer{};
      p.data.pointerId = t.fingerId;
      p.data.position = t.position;
      Press(p);
      it = pointers_.find(t.fingerId);
      if (t.phase == TouchPhase::Began) {
        over_[t.fingerId] = it->second.data.pointerEnter.get() != nullptr;
        continue;
      }
    }
    Pointer& p = it->second;
    p.data.delta = t.position - p.data.position;
    p.data.position = t.position;
    bool lifting = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    Move(p, lifting);
    if (lifting) {
      Release(p, t.phase == TouchPhase::Canceled);
      // p refers into the map, so it is read before the erase.
      over_[t.fingerId] = p.data.pointerEnter.get() != nullptr;
      pointers_.erase(t.fingerId);
    } else {
      p.data.pointerEnter = ui_.Raycast(p.data.position);
      over_[t.fingerId] = p.data.pointerEnter.get() != nullptr;
    }
  }
  // Fingers that vanished without lifting (input reset) end as canceled.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
      Release(it->second, true);
      it = pointers_.erase(it);
    } else {
      ++it;
    }
  }
  Vector2 wheel = Input::mouseScrollDelta();
  if (wheel != Vector2(0.0f)) {
    PointerEventData d;
    d.position = Input::mousePosition();
    d.scrollDelta = wheel;
    d.pointerEnter = ui_.Raycast(d.position);
    // The wheel has no press state, so its event goes straight to the nearest scroll handler
    // through a temporary.
    if (PointerHandler* h = FindPointerHandler(d.pointerEnter.get(), kScroll)) h->OnScroll(d);
  }
}

}  // namespace qf
