// The settings screen's two cloud panels, built above its window: the sign-in popup (account,
// password, sign in / create account / cancel) and the achievements list. Both start closed;
// their texts register with the screen's element list so a language change reaches them.
#pragma once

namespace qf {
class Transform;
}

namespace game {

class SettingsCanvas;
class TranslationElementsList;

void BuildCloudPanels(SettingsCanvas* sc, qf::Transform* screen, TranslationElementsList* list);

}  // namespace game
