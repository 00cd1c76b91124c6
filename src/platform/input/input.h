// Input: the static facade game code reads (touches, mouse, keys), acting on the current engine's
// InputSystem. Touch positions are window pixels, origin bottom-left. With no InputSystem installed
// every query reads "nothing pressed" and simulation calls are ignored with a warning.
#pragma once

#include "platform/input/input_system.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"

namespace qf {

class Input {
 public:
  static int touchCount();
  // The i-th touch of this frame (0 <= i < touchCount); a default Touch when out of range.
  static Touch GetTouch(int index);
  static bool touchSupported();

  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  static Vector2 mouseScrollDelta();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  // Text typed this frame (UTF-8); empty when nothing was typed.
  static std::string inputString();

  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  // Simulated input for tests and bots, applied at the next frame begin.
  static void SimulateTouchBegin(int fingerId, Vector2 position);
  static void SimulateTouchMove(int fingerId, Vector2 position);
  static void SimulateTouchEnd(int fingerId);
  static void SimulateTouchCancel(int fingerId);
  static void SimulateKeyDown(KeyCode key);
  static void SimulateKeyUp(KeyCode key);
  static void SimulateText(const std::string& utf8);

  // The current engine's input system, or null.
  static InputSystem* system();
};

}  // namespace qf
