// What the game adds to the app runner: its options and the setup that registers its scenes.
#pragma once

#include "platform/app/app_runner.h"

namespace game {

qf::GameDefinition MakeGameDefinition();

}  // namespace game
