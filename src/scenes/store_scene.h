// The store scene (build index 3): balls by category, course skins, power-ups and flags, with the
// coin balance, the previews and the way back to the menu or on to the level list.
#pragma once

#include "flow/build_order.h"

namespace game {

void BuildStoreScene();

}  // namespace game
