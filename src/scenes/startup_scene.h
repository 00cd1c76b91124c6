// The start-up scene (build index 1), loaded once per run: it creates what lives for the whole run
// (the scene loader with its loading screen, the text tables, the music player), starts the
// remote settings and then asks for the main menu.
#pragma once

namespace game {

class Loading_Manager;

void BuildStartupScene();
// The loader with its loading screen, black overlays and tip card, kept across loads.
Loading_Manager* CreateSceneLoader();
// The translation manager with its eight tables, kept across loads.
void CreateTranslationManager();

}  // namespace game
