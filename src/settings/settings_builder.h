// BuildSettingsCanvas: the whole settings screen (profile, controls and sound tabs, the language
// list and the sign-in notice) on its own canvas above everything else, closed. Call it once in
// any scene's builder and bind that scene's settings button to SettingsCanvas::OpenSettings.
#pragma once

#include "platform/core/core.h"

namespace game {

// Sort order of the settings canvas: above the menus, the course interface and its popups.
constexpr int kSettingsSortOrder = 80;

// Returns the canvas object; it carries SettingsCanvas and SettingsManager.
qf::GameObject* BuildSettingsCanvas();

}  // namespace game
