// Installs the platform systems for a run: input, renderer (window, offscreen or null),
// interface, audio (SDL2_mixer or null) and physics, in the order the frame loop needs them.
#pragma once

#include <string>

namespace qf {

class Engine;

struct SystemsConfig {
  bool headless = false;
  bool fullscreen = false;
  bool nullAudio = false;
  int drawEvery = 0;  // headless: frames are drawn only when captured, and every n-th (0: none)
  int width = 1280;
  int height = 720;
};

// Returns false with a one-line message when the game cannot run (no display without --headless).
bool InstallPlatformSystems(Engine& engine, const SystemsConfig& config, std::string* error);
// Saves a PNG of the last presented frame; false when there is no picture to save.
bool SaveScreenshot(Engine& engine, const std::string& path);
// The platform systems end before the engine's objects go (audio device, window).
void ShutdownPlatformSystems(Engine& engine);

}  // namespace qf
