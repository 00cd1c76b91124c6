// The designer's shortcut `quillfen --level N [--mode fixed|time] [--autoplay [--json]]`:
// stores the selectors that open course N in single play and, with autoplay, has the course bot
// play it once the course scene is up, print its report and end the run with exit code 0.
// An autoplay run keeps the player's saved data out of it (an in-memory store).
#pragma once

namespace qf {
class Engine;
}

namespace game {

void SetUpDirectLevel(qf::Engine& engine, int level, bool timeTrial, bool autoplay, bool json);

}  // namespace game
