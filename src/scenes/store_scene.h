// The store scene (build index 3): for now the wallet and a way back to the main menu.
#pragma once

namespace game {

void BuildStoreScene();

}  // namespace game
