// The per-frame input picture built from raw events: touches with phases, mouse buttons and keys.
// It knows nothing of SDL, so the SDL poller, simulated input and tests all feed it the same way.
// BeginFrame ages the previous frame (Ended touches go, Began/Moved become Stationary, the
// down/up flags of keys and buttons clear); events of the new frame then apply in order.
// A touch that lands and lifts within one frame is reported Began this frame and Ended the next,
// so no press is ever invisible to the game.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/input/touch.h"

namespace qf {

class InputState {
 public:
  static constexpr int kMouseButtons = 3;

  void BeginFrame();

  // Touch sources are opaque 64-bit ids (an SDL finger id, the mouse, a simulated finger).
  // preferredId >= 0 asks for that fingerId; otherwise the lowest free one is given.
  void TouchDown(int64_t source, Vector2 position, int preferredId = -1);
  void TouchMove(int64_t source, Vector2 position);
  void TouchUp(int64_t source, Vector2 position, bool canceled = false);
  // Drops every touch (window focus lost): each is reported Canceled.
  void CancelAllTouches();

  void MouseButton(int button, bool down, Vector2 position);
  void MouseMove(Vector2 position);
  void MouseWheel(Vector2 delta) { scrollDelta_ += delta; }
  void Key(KeyCode key, bool down);
  // Text typed this frame (UTF-8), as the system composed it from key presses.
  void TypeText(const std::string& utf8) { typed_ += utf8; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_.at(index).touch; }
  bool HasSource(int64_t source) const;

  bool mouseButton(int b) const { return Valid(b) && held_[b]; }
  bool mouseButtonDown(int b) const { return Valid(b) && down_[b]; }
  bool mouseButtonUp(int b) const { return Valid(b) && up_[b]; }
  Vector2 mousePosition() const { return mousePosition_; }
  Vector2 scrollDelta() const { return scrollDelta_; }

  bool key(KeyCode k) const { return keys_[Index(k)] & kHeld; }
  bool keyDown(KeyCode k) const { return keys_[Index(k)] & kDown; }
  bool keyUp(KeyCode k) const { return keys_[Index(k)] & kUp; }
  bool anyKey() const;
  const std::string& typedText() const { return typed_; }

  bool multiTouchEnabled = true;

 private:
  struct Slot {
    int64_t source;
    Touch touch;
    bool endPending = false;  // lifted in the frame it landed
    bool cancelPending = false;
  };
  static constexpr uint8_t kHeld = 1, kDown = 2, kUp = 4;
  static bool Valid(int b) { return b >= 0 && b < kMouseButtons; }
  static int Index(KeyCode k) {
    int i = static_cast<int>(k);
    return i >= 0 && i < kKeyCodeCount ? i : 0;
  }
  Slot* Find(int64_t source);
  int FreeId(int preferred) const;

  std::vector<Slot> touches_;
  std::array<bool, kMouseButtons> held_{}, down_{}, up_{};
  Vector2 mousePosition_{0.0f};
  Vector2 scrollDelta_{0.0f};
  std::array<uint8_t, kKeyCodeCount> keys_{};
  std::string typed_;
};

}  // namespace qf
