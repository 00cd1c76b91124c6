// Generated pictures of the daily-reward popup: card faces, the coin (bright and greyed), the
// padlock, the aim-laser badge and the gift on the menu button. Each is drawn once per run and
// shared (see PictureCache); MakeInBackground draws them all on the interface's worker.
#pragma once

#include "platform/ui/sprite.h"

namespace game {

namespace DailyRewardArt {
qf::SpritePtr CardActive();    // warm teal face, 9-sliced
qf::SpritePtr CardInactive();  // slate face, 9-sliced
qf::SpritePtr Coin(bool active);
qf::SpritePtr Padlock();
qf::SpritePtr Laser();
qf::SpritePtr Gift();
void MakeInBackground();
}  // namespace DailyRewardArt

}  // namespace game
