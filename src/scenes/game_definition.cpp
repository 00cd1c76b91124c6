#include "scenes/game_definition.h"

#include "platform/core/core.h"
#include "scenes/scenes.h"

namespace game {

qf::GameDefinition MakeGameDefinition() {
  qf::GameDefinition def;
  def.program = "quillfen";
  def.summary = "Quillfen Rally, a 3D mini golf game.";
  def.setup = [](qf::Engine&, const qf::CommandLine&, std::string*) {
    RegisterScenes();
    return true;
  };
  return def;
}

}  // namespace game
