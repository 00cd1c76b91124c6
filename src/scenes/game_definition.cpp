#include "scenes/game_definition.h"

#include <cstdio>

#include "platform/audio/synth/synth.h"
#include "platform/core/core.h"
#include "scenes/scenes.h"
#include "scenes/test_scene.h"

namespace game {
using qf::OptionSpec;

qf::GameDefinition MakeGameDefinition() {
  qf::GameDefinition def;
  def.program = "quillfen";
  def.summary = "Quillfen Rally, a 3D mini golf game.";
  def.options.push_back({"test-scene", OptionSpec::Kind::Flag, "", "show the renderer and interface test scene"});
  def.options.push_back({"render-sounds", OptionSpec::Kind::Text, "DIR", "write every sound and music track as WAV into DIR, then exit"});
  def.setup = [](qf::Engine&, const qf::CommandLine& cl, std::string* error) {
    if (cl.Has("render-sounds")) {
      std::string dir = cl.Text("render-sounds");
      if (!qf::Synth::RenderAllTo(dir, error)) return false;
      std::printf("sounds written to %s\n", dir.c_str());
      qf::Application::Quit(0);
    }
    RegisterScenes();
    return true;
  };
  def.firstSceneFor = [](const qf::CommandLine& cl) { return cl.Has("test-scene") ? kTestSceneIndex : 0; };
  return def;
}

}  // namespace game
