// The main menu scene (build index 2): the menu panel with play, the mode switch, the store and the
// coin counter, and the scrolling level list. Also the look shared by the menu-style scenes
// (splash, start-up, store): their camera, backdrop, labels, buttons and the coin counter.
#pragma once

#include <string>

#include "flow/level_type.h"
#include "flow/music_manager.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class TranslationElementsList;

void BuildMainMenuScene();

namespace scene_kit {

// The scene's main camera with Camera, LevelType, Music_Manager and TranslationElementsList.
qf::GameObject* CreateSceneCamera(LevelType::Level_Type type, Music_Manager::Scene_Type music);
// Sky-to-dusk gradient filling the parent, with rolling green hills along the bottom.
void CreateBackdrop(qf::Transform* parent, bool hills = true);
// A text filled from the table entry textId (registered with the camera's element list).
qf::Text* CreateLabel(const std::string& name, qf::Transform* parent, int textId, int fontSize, qf::Color color,
                      qf::TextAnchor anchor = qf::TextAnchor::MiddleCenter, bool bold = false);
// A house-style button whose label is the table entry textId.
qf::Button* CreateTextButton(const std::string& name, qf::Transform* parent, int textId, qf::Color color);
// Stretches a header title across the gap between two buttons anchored to the parent's top left
// and top right corners (pivots at their outer edges), `gap` clear of each, and lets it shrink
// (best fit) so that a long translation never runs under them.
void FitBetween(qf::RectTransform* title, qf::RectTransform* left, qf::RectTransform* right, float top, float height,
                float gap = 16.0f);
// The coin pill (coin and live count) at the top right of the parent.
qf::RectTransform* CreateCoinCounter(qf::Transform* parent);
// The game's title lettering.
qf::RectTransform* CreateLogo(qf::Transform* parent, float scale);
// The level list's tiles, open and locked (drawn once per run).
qf::SpritePtr LevelTile(bool locked);
// Draws the menu's pictures (tiles, daily reward, settings, the busy ring) on the interface's worker thread, so
// the menu's build frame finds them finished.
void MakeMenuPicturesInBackground();
// The turning ring of every "please wait" (the loading screen, the busy overlays), drawn once.
qf::SpritePtr BusyRing();
// Vertical gradient picture (top colour to bottom colour).
qf::SpritePtr GradientSprite(qf::Color top, qf::Color bottom);
// Table text at index, for texts built before the table is reachable through the camera.
std::string TextOf(int index, const std::string& fallback = {});

}  // namespace scene_kit
}  // namespace game
