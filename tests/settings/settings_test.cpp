// The settings screen as a player uses it: first-start values, the volume switches and sliders,
// the sensitivity readout, control mode and side, tabs, opening and closing, the sign-in notice
// and the language list.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gameplay/input_control.h"
#include "platform/render/render_system.h"
#include "playerdata/gpgs_manager.h"
#include "playerdata/player_keys.h"
#include "settings/antialiasing_setting.h"
#include "tests/settings/settings_fixture.h"

namespace settingstest {
namespace {

// Runs the settings screen through taps, slider changes and direct handler calls, then compares
// what the widgets show with what PlayerPrefs holds. Where a setting also acts on something live,
// such as the input controller or the renderer, that object is checked too. Most tests call Build
// on an empty store; those about stored values, scene loads, the player's name or the renderer
// prepare these first. Many reads pass a fallback different from the expected value, so a key that
// was never written fails the check instead of matching by luck.
constexpr const char* kWindow = "CanvasSettings/Window/";

TEST_F(SettingsTest, FreshInstallShowsTheDefaults) {
  Build();
  EXPECT_FLOAT_EQ(sm->MusicVolume, 0.5f);
  EXPECT_FLOAT_EQ(sm->AudioVolume, 0.5f);
  EXPECT_FLOAT_EQ(sm->SMusic->value(), 0.5f);
  EXPECT_FLOAT_EQ(sm->SAudio->value(), 0.5f);
  // The switch has no state of its own to query here; the knob's position and the label colours
  // show whether it is on.
  EXPECT_EQ(sm->ButtonMusic->anchoredPosition, sm->PosMusicON);
  EXPECT_EQ(sm->ButtonAudio->anchoredPosition, sm->PosAudioON);
  EXPECT_EQ(sm->TMusicON->color, sm->ColON);
  EXPECT_EQ(sm->TMusicOFF->color, sm->ColOFF);
  EXPECT_FLOAT_EQ(sm->SSensitivity->value(), 56.0f);
  EXPECT_EQ(PlayerPrefs::GetInt(kInputSensitivity, 0), 56);
  EXPECT_EQ(sm->TSensitivity->text, "51%");  // (56 - 10) / 90 of the range
  EXPECT_EQ(sm->ControlType, kInputTypeSwipe);
  EXPECT_TRUE(sm->ControlsSwipe->activeSelf());
  EXPECT_FALSE(sm->ControlsButtons->activeSelf());
  // Swipe mode shows entry 135 of the table; buttons mode shows entry 134.
  EXPECT_EQ(sm->TControlsInfo->text, tm->TranslatedText[135]);
  EXPECT_TRUE(sm->ButtonSideRight->activeSelf());
  EXPECT_FALSE(sm->ButtonSideLeft->activeSelf());
  EXPECT_EQ(sm->activeTab(), 0);
  EXPECT_TRUE(sm->SectionProfile->activeSelf());
  EXPECT_FALSE(sm->SectionControls->activeSelf());
  EXPECT_FALSE(sm->SectionSound->activeSelf());
  EXPECT_EQ(sm->I_Profile->sprite, sm->S_Active);
  EXPECT_EQ(sm->I_Sound->sprite, sm->S_Inactive);
  EXPECT_EQ(sm->T_Language->text, "English");
  // Marks are indexed by language: 0 is English and 5 is Russian.
  EXPECT_TRUE(sm->RightMark[0]->activeSelf());
  EXPECT_FALSE(sm->RightMark[1]->activeSelf());
  EXPECT_FALSE(sc->isOpen());
}

// Switching back on does not bring back the earlier level: the volume goes from 0.8 to 0 and then
// to 0.5.
TEST_F(SettingsTest, SwitchingMusicOffAndOnRestoresHalfVolume) {
  Build();
  sc->OpenSettings();
  Tap("CanvasSettings/Window/TabSound");
  // Stops here if the tab did not open, since the taps below aim at widgets inside this section.
  ASSERT_TRUE(sm->SectionSound->activeSelf());
  sm->SMusic->SetValue(0.8f);  // as a drag would
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(kMusicVolume, 0), 0.8f);

  Tap("CanvasSettings/Window/SectionSound/SoundCard/Music/Switch");
  EXPECT_FLOAT_EQ(sm->MusicVolume, 0.0f);
  // The fallback is 1, so only a stored 0 can pass.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(kMusicVolume, 1), 0.0f);
  EXPECT_FLOAT_EQ(sm->SMusic->value(), 0.0f);
  EXPECT_EQ(sm->ButtonMusic->anchoredPosition, sm->PosMusicOFF);
  EXPECT_EQ(sm->TMusicON->color, sm->ColOFF);

  Tap("CanvasSettings/Window/SectionSound/SoundCard/Music/Switch");
  EXPECT_FLOAT_EQ(sm->MusicVolume, 0.5f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(kMusicVolume, 0), 0.5f);
  EXPECT_EQ(sm->ButtonMusic->anchoredPosition, sm->PosMusicON);

  // The effects switch works the same way and leaves the music alone.
  Tap("CanvasSettings/Window/SectionSound/SoundCard/Effects/Switch");
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(kAudioVolume, 1), 0.0f);
  EXPECT_EQ(sm->ButtonAudio->anchoredPosition, sm->PosAudioOFF);
  EXPECT_FLOAT_EQ(sm->MusicVolume, 0.5f);
  sm->SAudio->SetValue(0.3f);  // a slider above zero turns the switch back on
  EXPECT_EQ(sm->ButtonAudio->anchoredPosition, sm->PosAudioON);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(kAudioVolume, 0), 0.3f);
}

// The values are written before Build, which also runs DefaultControls, so this proves that the
// first-start defaults do not overwrite an existing choice.
TEST_F(SettingsTest, StoredValuesComeBackOnTheNextStart) {
  PlayerPrefs::SetFloat(kMusicVolume, 0.0f);
  PlayerPrefs::SetFloat(kAudioVolume, 0.7f);
  PlayerPrefs::SetInt(kInputSensitivity, 80);
  PlayerPrefs::SetInt(kInputType, kInputTypeButtons);
  PlayerPrefs::SetInt(kControlSide, kControlSideLeft);
  Build();
  EXPECT_EQ(sm->ButtonMusic->anchoredPosition, sm->PosMusicOFF);
  EXPECT_FLOAT_EQ(sm->SAudio->value(), 0.7f);
  EXPECT_FLOAT_EQ(sm->SSensitivity->value(), 80.0f);
  EXPECT_EQ(PlayerPrefs::GetInt(kInputSensitivity, 0), 80);
  EXPECT_TRUE(sm->ControlsButtons->activeSelf());
  EXPECT_EQ(sm->TControlsInfo->text, tm->TranslatedText[134]);
  EXPECT_TRUE(sm->ButtonSideLeft->activeSelf());
  // Left is stored as 0, hence the fallback of 1.
  EXPECT_EQ(PlayerPrefs::GetInt(kControlSide, 1), 0);
}

// The percentage is (value - min) / (max - min): 55 in 10..100 gives 45 / 90, or 50%. The stored
// number is an int, so 0.5 in 0..1 still reads 50% but is stored as 0. An empty range such as
// 20..20 has nothing to divide by and must read 100%.
TEST_F(SettingsTest, SensitivityReadsAsPercentOfTheSliderRange) {
  Build();
  struct Case {
    float min, max, value;
    const char* shown;
    int stored;
  } cases[] = {{10, 100, 55, "50%", 55}, {10, 100, 10, "0%", 10}, {10, 100, 100, "100%", 100},
               {0, 1, 0.5f, "50%", 0}, {20, 20, 20, "100%", 20}};
  for (const Case& c : cases) {
    sm->SSensitivity->minValue = c.min;
    sm->SSensitivity->maxValue = c.max;
    // Whole numbers must be off, or the 0.5 case could not keep its value.
    sm->SSensitivity->wholeNumbers = false;
    // Setting the value silently leaves the handler to the explicit call below.
    sm->SSensitivity->SetValueWithoutNotify(c.value);
    sm->OnSensitivitySliderChanged();
    EXPECT_EQ(sm->TSensitivity->text, c.shown) << c.min << ".." << c.max << " at " << c.value;
    EXPECT_EQ(PlayerPrefs::GetInt(kInputSensitivity, -1), c.stored);
  }
}

// A controller is present in the scene, yet the level kind is MainMenu, so changes must reach the
// store and the widgets but leave the controller as it was.
TEST_F(SettingsTest, ControlsInTheMenuAreOnlyStored) {
  Build(LevelType::Level_Type::MainMenu);
  auto* ic = GameObject::Create("Cam_UI")->AddComponent<Input_Control>();
  // Gives the new controller a frame before its starting values are recorded for comparison.
  engine.RunFrames(1);
  const auto modeBefore = ic->inputType;
  const float sensitivityBefore = ic->Rotation_Sensitivity;
  sc->OpenSettings();
  Tap("CanvasSettings/Window/TabControls");
  Tap("CanvasSettings/Window/SectionControls/ControlsCard/ControlType/Buttons");
  EXPECT_EQ(PlayerPrefs::GetInt(kInputType, -1), kInputTypeButtons);
  EXPECT_TRUE(sm->ControlsButtons->activeSelf());
  EXPECT_EQ(ic->inputType, modeBefore);
  Tap("CanvasSettings/Window/SectionControls/ControlsCard/ControlType/Swipe");
  EXPECT_EQ(PlayerPrefs::GetInt(kInputType, -1), kInputTypeSwipe);
  EXPECT_EQ(ic->inputType, modeBefore);
  sm->SSensitivity->SetValue(90);
  EXPECT_EQ(PlayerPrefs::GetInt(kInputSensitivity, 0), 90);
  EXPECT_FLOAT_EQ(ic->Rotation_Sensitivity, sensitivityBefore);
  Tap("CanvasSettings/Window/SectionControls/ControlsCard/ControlSide/Left");
  EXPECT_EQ(PlayerPrefs::GetInt(kControlSide, -1), kControlSideLeft);
  EXPECT_TRUE(sm->ButtonSideLeft->activeSelf());
  EXPECT_FALSE(sm->ButtonSideRight->activeSelf());
}

TEST_F(SettingsTest, ControlsDuringALevelReachTheRunningController) {
  // The screen survives the load here, so the level kind must come from the new scene.
  SceneManager::SetBuildOrder({{"MainMenu", [] { CreateSceneCamera(LevelType::Level_Type::MainMenu); }},
                               {"GamePlay", [] {
                                  // The gameplay scene brings its own camera and controller, so
                                  // both exist only after the second load.
                                  CreateSceneCamera(LevelType::Level_Type::GamePlay);
                                  GameObject::Create("Cam_UI")->AddComponent<Input_Control>();
                                }}});
  // The menu scene is loaded before Build, so the screen is created inside it.
  SceneManager::LoadScene(0);
  engine.RunFrames(1);
  Build(LevelType::Level_Type::MainMenu);
  // Without this the screen would go away with the menu scene on the next load.
  DontDestroyOnLoad(root);
  EXPECT_EQ(sm->levelType, LevelType::Level_Type::MainMenu);
  SceneManager::LoadScene(1);
  engine.RunFrames(2);
  // The manager must have read the level kind again after the load; its old MainMenu value would
  // keep changes from reaching the controller.
  EXPECT_EQ(sm->levelType, LevelType::Level_Type::GamePlay);
  auto* ic = engine.FindObjectOfType<Input_Control>(false);
  // The controller is dereferenced from here on, so a missing one ends the test.
  ASSERT_NE(ic, nullptr);

  sm->OnControlsChanged(kInputTypeButtons);
  EXPECT_EQ(ic->inputType, Input_Control::Input_Type::Buttons);
  sm->OnControlsChanged(kInputTypeSwipe);
  EXPECT_EQ(ic->inputType, Input_Control::Input_Type::Swipe);
  EXPECT_EQ(PlayerPrefs::GetInt(kInputType, -1), kInputTypeSwipe);
  // One slider change must reach both the live controller and the store.
  sm->SSensitivity->SetValue(73);
  EXPECT_FLOAT_EQ(ic->Rotation_Sensitivity, 73.0f);
  EXPECT_EQ(PlayerPrefs::GetInt(kInputSensitivity, 0), 73);
  sm->OnControlsChanged(7);  // not a mode: only stored
  EXPECT_EQ(PlayerPrefs::GetInt(kInputType, -1), 7);
  EXPECT_EQ(ic->inputType, Input_Control::Input_Type::Swipe);
}

// Tab 1 is the controls tab. It is chosen before closing and must still be active on reopening,
// although a fresh screen starts on tab 0.
TEST_F(SettingsTest, OpensOnTheLastTabAndClosesByButtonOrBack) {
  Build();
  sc->OpenSettings();
  EXPECT_TRUE(sc->isOpen());
  Tap("CanvasSettings/Window/TabControls");
  EXPECT_EQ(sm->activeTab(), 1);
  EXPECT_EQ(sm->T_Controls->color, sm->C_Active);
  EXPECT_EQ(sm->T_Profile->color, sm->C_Inactive);
  Tap("CanvasSettings/Window/Close");
  EXPECT_FALSE(sc->isOpen());
  sc->OpenSettings();
  EXPECT_EQ(sm->activeTab(), 1);
  EXPECT_TRUE(sm->SectionControls->activeSelf());
  Input::SimulateKeyDown(KeyCode::Escape);
  // The key stays down for a whole frame, so the press and the release are seen separately.
  engine.RunFrames(1);
  EXPECT_TRUE(sc->isOpen());  // closes on release, as the back key does
  Input::SimulateKeyUp(KeyCode::Escape);
  engine.RunFrames(2);
  EXPECT_FALSE(sc->isOpen());
}

// No GPGS_Manager is created here, so the name is the plain translated guest word, not a numbered
// guest name.
TEST_F(SettingsTest, SignInSaysItIsNotAvailableInThePlayersLanguage) {
  Build();
  sc->OpenSettings();
  EXPECT_EQ(sc->T_Name->text, "Guest");
  EXPECT_TRUE(sc->ButtonLogin->activeSelf());
  EXPECT_FALSE(sc->ButtonAchievements->activeSelf());
  EXPECT_FALSE(sc->ButtonLeaderboard->activeSelf());
  EXPECT_EQ(sc->Im_Player->sprite, sc->DefaultSprite);

  Tap("CanvasSettings/Window/SectionProfile/PlayerCard/ButtonLogin");
  EXPECT_TRUE(sc->PopupGPGS->activeSelf());
  // Entry 211 is the notice that sign-in is not available.
  EXPECT_EQ(sc->T_Popup->text, tm->TranslatedText[211]);
  EXPECT_TRUE(sc->ButtonLogin->activeSelf());  // still there to try again
  // Back closes the notice first, then the screen.
  Input::SimulateKeyDown(KeyCode::Escape);
  engine.RunFrames(1);
  Input::SimulateKeyUp(KeyCode::Escape);
  engine.RunFrames(2);
  // One back key release closes one layer only, so the screen beneath must stay open.
  EXPECT_FALSE(sc->PopupGPGS->activeSelf());
  EXPECT_TRUE(sc->isOpen());

  sm->WhenLanguageManuallyChanged(5);
  sc->OnLoginClick();
  // Compared with literal text, not the table, so a switch that left the English list in place
  // would fail.
  EXPECT_EQ(sc->T_Popup->text, "Вход пока недоступен.");
  // The guest word is checked after closing and reopening, when the name must appear in the new
  // language.
  sc->CloseSettings();
  sc->OpenSettings();
  EXPECT_EQ(sc->T_Name->text, "Гость");
}

// A language chosen on the screen retranslates its texts but keeps the player's name (it once
// turned "Guest_07504954" into the bare guest word of the new language).
TEST_F(SettingsTest, ChoosingALanguageKeepsThePlayersName) {
  // The game-services manager lives from start-up on, before any settings screen is built.
  auto* gm = GameObject::Create("GPGS_Manager")->AddComponent<GPGS_Manager>();
  // Lets the manager set up its player name before the screen is built and shows it.
  engine.RunFrames(1);
  Build();
  const std::string name = gm->PlayerName;
  // A rfind result of 0 means that the name begins with "Guest_". Without such a name the later
  // comparisons would prove nothing.
  ASSERT_EQ(name.rfind("Guest_", 0), 0u) << name;
  sc->OpenSettings();
  EXPECT_EQ(sc->T_Name->text, name);
  // Goes to Russian and back to English, so the name has to survive a change in both directions.
  for (int k : {5, 0}) {
    Tap(("CanvasSettings/Window/SectionProfile/LanguageCard/Language_" + std::to_string(k)).c_str());
    EXPECT_EQ(PlayerPrefs::GetInt(kLanguageIndex, -1), k);
    EXPECT_EQ(sc->T_Name->text, name) << "language " << k;
  }
}

TEST_F(SettingsTest, ChoosingALanguageRetranslatesTheScreen) {
  Build();
  sc->OpenSettings();
  Tap("CanvasSettings/Window/SectionProfile/LanguageCard/Language_5");
  EXPECT_EQ(PlayerPrefs::GetInt(kLanguageIndex, 0), 5);
  // Picking a language by hand also stores the detection flag as 1.
  EXPECT_EQ(PlayerPrefs::GetInt(kLanguageDetection, 0), 1);
  EXPECT_EQ(sm->T_Language->text, "Русский");
  EXPECT_EQ(sm->Im_Language->sprite, sm->Sprite_Languages[5]);
  EXPECT_EQ(sm->T_Profile->text, "ПРОФИЛЬ");
  EXPECT_EQ(sm->TControlsInfo->text, tm->TranslatedText[135]);
  // Checks the active table itself; the line above compares the screen with that table and would
  // pass even if both were still English.
  EXPECT_EQ(tm->TranslatedText[58], "ЗВУК");
  EXPECT_EQ(sm->TMusicON->text, "ВКЛ") << "the switches speak the language too";
  EXPECT_EQ(sm->TMusicOFF->text, "ВЫКЛ");
  // Exactly one mark and one highlighted entry may be on, so the other seven languages are checked
  // as well.
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(sm->RightMark[k]->activeSelf(), k == 5) << k;
    EXPECT_EQ(sm->I_Languages[k]->color, k == 5 ? sm->Col_ON : sm->Col_OFF) << k;
  }
  ASSERT_EQ(sm->Name_Languages.size(), 8u);
  ASSERT_EQ(sm->Sprite_Languages.size(), 8u);
  for (const auto& s : sm->Sprite_Languages) EXPECT_NE(s, nullptr);
}

// Edge smoothing, with the offscreen renderer a desktop without a graphics chip gets (software
// GL): a new player sees the device's own default marked (off there), a tap on 4x stores it and
// the renderer smooths at once, and the next start shows the choice.
TEST_F(SettingsTest, AntialiasingShowsTheDevicesDefaultThenThePlayersChoice) {
  // Set before the renderer is installed, and only if the environment has not chosen a driver
  // already.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  RenderOptions o;
  o.headless = true;
  std::string error;
  // The renderer is installed ahead of Build, so it is already there when the antialiasing setting
  // starts.
  RenderSystem* render = RenderSystem::Install(engine, o, &error);
  if (!render || !render->hasGL()) GTEST_SKIP() << "no GL context (" << error << ")";
  Build();
  sc->OpenSettings();
  Tap("CanvasSettings/Window/TabSound");
  auto* aa = root->GetComponent<Antialiasing_Setting>();
  ASSERT_NE(aa, nullptr);
  // The expected default follows the renderer in use: 0 samples with software GL, otherwise 4.
  const int deviceDefault = render->softwareGL() ? 0 : 4;
  EXPECT_EQ(aa->shown(), deviceDefault);
  EXPECT_EQ(render->multisampling(), deviceDefault);
  EXPECT_FALSE(PlayerPrefs::HasKey(kAntialiasing)) << "nothing is stored until the player chooses";

  const struct {
    const char* button;
    int samples;
  } taps[] = {{"4x", 4}, {"2x", 2}, {"Off", 0}, {"4x", 4}};
  // On a device whose default is already 4, the first tap on 4x must still store the choice. The
  // list ends with 4x because the checks after the loop expect 4 to be the stored value.
  for (const auto& t : taps) {
    Tap((std::string(kWindow) + "SectionSound/SoundCard/Antialiasing/" + t.button).c_str());
    EXPECT_EQ(PlayerPrefs::GetInt(kAntialiasing, -1), t.samples) << t.button;
    EXPECT_EQ(render->multisampling(), t.samples) << t.button;
    EXPECT_EQ(aa->shown(), t.samples) << t.button;
    // Each mark stands for one sample count, so only the mark of the tapped button may be active.
    for (size_t k = 0; k < aa->Marks.size(); ++k)
      EXPECT_EQ(aa->Marks[k]->activeSelf(), Antialiasing_Setting::kSamples[k] == t.samples) << t.button << " mark " << k;
  }
  aa->OnAntialiasingChanged(3);  // not a choice the screen offers: ignored
  EXPECT_EQ(PlayerPrefs::GetInt(kAntialiasing, -1), 4);

  // The next start (a new screen over the same store) shows the stored choice.
  Destroy(root);
  // Gives the old screen a frame to be destroyed before the new one is built.
  engine.RunFrames(1);
  // Only root is renewed; sc, sm and aa still point at parts of the destroyed screen and must not
  // be used after this.
  root = BuildSettingsCanvas();
  engine.RunFrames(2);
  EXPECT_EQ(root->GetComponent<Antialiasing_Setting>()->shown(), 4);
}

}  // namespace
}  // namespace settingstest
