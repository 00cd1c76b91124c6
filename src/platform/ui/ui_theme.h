// The interface palette and sizes shared by every screen, so panels, buttons and text agree.
#pragma once

#include "platform/core/math.h"

namespace qf {

struct UiTheme {
  static Color Panel() { return Color::Hex(0x16233A, 0.86f); }
  static Color PanelSolid() { return Color::Hex(0x16233A); }  // a panel over a busy screen
  static Color PanelLight() { return Color::Hex(0x24385A, 0.92f); }
  static Color Shadow() { return {0.0f, 0.02f, 0.08f, 0.45f}; }
  static Color Accent() { return Color::Hex(0xFF8A3D); }     // primary action
  static Color Secondary() { return Color::Hex(0x2EC4B6); }  // secondary action
  static Color Success() { return Color::Hex(0x5CC46B); }
  static Color Danger() { return Color::Hex(0xE5484D); }
  static Color Gold() { return Color::Hex(0xFFC83D); }
  static Color TextLight() { return Color::Hex(0xF5F7FA); }
  static Color TextMuted() { return Color::Hex(0xA9B7CC); }
  static Color TextDark() { return Color::Hex(0x1B2433); }
  static Color Track() { return Color::Hex(0x0B1424, 0.75f); }

  static constexpr float kPanelRadius = 24.0f;
  static constexpr float kButtonRadius = 18.0f;
  static constexpr float kShadowBlur = 16.0f;
  static constexpr int kTitleSize = 40;
  static constexpr int kBodySize = 28;
  static constexpr int kButtonTextSize = 30;
};

}  // namespace qf
