// The interface half of the test scene: a translucent rounded panel with a title, an English
// and a Russian line, a labelled slider and two buttons. Object names (for tests and bots):
// "TestCanvas", "TestPanel", "EnglishLine", "RussianLine", "PowerSlider", "PowerValue",
// "PlayButton", "SettingsButton". Clicks are counted in the panel's "Status" line.
#pragma once

namespace qf {

class Canvas;

Canvas* BuildTestSceneUi();

}  // namespace qf
