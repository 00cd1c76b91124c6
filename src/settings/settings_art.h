// Generated pictures of the settings screen: the eight language flags, the signed-out player
// picture and the active / inactive tab faces. Each is drawn once per run and shared (see
// PictureCache); MakeInBackground draws them all on the interface's worker.
#pragma once

#include <vector>

#include "platform/ui/sprite.h"

namespace game {

namespace SettingsArt {
// Flags in the order of the language list (English, Dutch, Spanish, French, German, Russian,
// Italian, Portuguese), 96×64 texture pixels with rounded corners, shown at 48×32.
std::vector<qf::SpritePtr> LanguageFlags();
// A round head-and-shoulders silhouette on a soft blue disc.
qf::SpritePtr DefaultAvatar();
// Rounded tab faces with a 9-slice border: a warm orange one and a muted navy one.
qf::SpritePtr TabActive();
qf::SpritePtr TabInactive();
void MakeInBackground();
}  // namespace SettingsArt

}  // namespace game
