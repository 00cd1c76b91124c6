// quillfen-course validate [--verbose] [--all | FILE...]: plays shipped courses with the course bot and
// reports which can be holed within their shot limit (Max_Hits - 1). Prints a progress bar while
// it runs and a table at the end; exits 1 when any course fails, 2 on bad arguments. --verbose shows the bot's
// shot-by-shot log.
#pragma once

#include <functional>

namespace game {

// registerScenes registers the game's scenes and templates in each run's engine.
int RunValidate(int argc, char** argv, const std::function<void()>& registerScenes);

}  // namespace game
