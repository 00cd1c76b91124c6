#include "platform/input/input_state.h"

#include <algorithm>

namespace qf {

void InputState::BeginFrame() {
  typed_.clear();
  std::erase_if(touches_, [](const Slot& s) {
    return s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled;
  });
  for (Slot& s : touches_) {
    s.touch.deltaPosition = Vector2(0.0f);
    if (s.endPending) {
      s.touch.phase = s.cancelPending ? TouchPhase::Canceled : TouchPhase::Ended;
      s.endPending = false;
    } else {
      s.touch.phase = TouchPhase::Stationary;
    }
  }
  down_.fill(false);
  up_.fill(false);
  scrollDelta_ = Vector2(0.0f);
  for (auto& k : keys_) k &= kHeld;
}

InputState::Slot* InputState::Find(int64_t source) {
  for (Slot& s : touches_)
    if (s.source == source && !s.endPending && s.touch.phase != TouchPhase::Ended &&
        s.touch.phase != TouchPhase::Canceled)
      return &s;
  return nullptr;
}

bool InputState::HasSource(int64_t source) const {
  return const_cast<InputState*>(this)->Find(source) != nullptr;
}

int InputState::FreeId(int preferred) const {
  auto taken = [&](int id) {
    return std::any_of(touches_.begin(), touches_.end(), [&](const Slot& s) { return s.touch.fingerId == id; });
  };
  if (preferred >= 0 && !taken(preferred)) return preferred;
  int id = 0;
  while (taken(id)) ++id;
  return id;
}

void InputState::TouchDown(int64_t source, Vector2 position, int preferredId) {
  if (Find(source)) {  // a lost lift: treat as movement
    TouchMove(source, position);
    return;
  }
  if (!multiTouchEnabled) {
    for (const Slot& s : touches_)
      if (!s.endPending && s.touch.phase != TouchPhase::Ended && s.touch.phase != TouchPhase::Canceled) return;
  }
  Slot s;
  s.source = source;
  s.touch.fingerId = FreeId(preferredId);
  s.touch.position = position;
  s.touch.phase = TouchPhase::Began;
  touches_.push_back(s);
}

void InputState::TouchMove(int64_t source, Vector2 position) {
  Slot* s = Find(source);
  if (!s) return;
  s->touch.deltaPosition += position - s->touch.position;
  s->touch.position = position;
  if (s->touch.phase == TouchPhase::Stationary && s->touch.deltaPosition != Vector2(0.0f))
    s->touch.phase = TouchPhase::Moved;
}

void InputState::TouchUp(int64_t source, Vector2 position, bool canceled) {
  Slot* s = Find(source);
  if (!s) return;
  s->touch.deltaPosition += position - s->touch.position;
  s->touch.position = position;
  if (s->touch.phase == TouchPhase::Began) {
    s->endPending = true;
    s->cancelPending = canceled;
  } else {
    s->touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
  }
}

void InputState::CancelAllTouches() {
  for (Slot& s : touches_) {
    if (s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled || s.endPending) continue;
    if (s.touch.phase == TouchPhase::Began) {
      s.endPending = s.cancelPending = true;
    } else {
      s.touch.phase = TouchPhase::Canceled;
    }
  }
}

void InputState::MouseButton(int b, bool down, Vector2 position) {
  mousePosition_ = position;
  if (!Valid(b)) return;
  if (down && !held_[b]) down_[b] = true;
  if (!down && held_[b]) up_[b] = true;
  held_[b] = down;
}

void InputState::MouseMove(Vector2 position) { mousePosition_ = position; }

void InputState::Key(KeyCode key, bool down) {
  int i = Index(key);
  if (i == 0) return;
  uint8_t& k = keys_[i];
  if (down && !(k & kHeld)) k |= kDown | kHeld;
  if (!down && (k & kHeld)) {
    k |= kUp;
    k &= ~kHeld;
  }
}

bool InputState::anyKey() const {
  return std::any_of(keys_.begin(), keys_.end(), [](uint8_t k) { return k & kHeld; }) ||
         std::any_of(held_.begin(), held_.end(), [](bool b) { return b; });
}

}  // namespace qf
