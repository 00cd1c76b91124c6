// Keys the game reads. Escape doubles as the phone's back key (SDL reports Android's back as
// AC_BACK, which maps here too).
#pragma once

namespace qf {

enum class KeyCode {
  None = 0,
  Escape,
  Space,
  Backspace,
  Return,
  Tab,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

}  // namespace qf
