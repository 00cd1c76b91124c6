// SettingsManager: every control of the settings screen — music and sound volume with their
// on/off switches, control mode, control side, rotation sensitivity, the three tabs and the
// language list. Each change is stored at once; in the course scene mode and sensitivity also
// reach the running shot controller.
#pragma once

#include <string>
#include <vector>

#include "flow/level_type.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class Translation_Manager;
class TranslationElementsList;
class Translation_ID;

class SettingsManager : public qf::Component {
 public:
  // Sound.
  qf::Ref<qf::RectTransform> ButtonMusic, ButtonAudio;
  qf::Vector2 PosMusicON{0, 0}, PosMusicOFF{0, 0}, PosAudioON{0, 0}, PosAudioOFF{0, 0};
  qf::Color ColON = qf::Color::White(), ColOFF{1, 1, 1, 0.35f};
  qf::Ref<qf::Text> TMusicON, TMusicOFF, TAudioON, TAudioOFF;
  qf::Ref<qf::Slider> SMusic, SAudio;
  float MusicVolume = 0.5f, AudioVolume = 0.5f;

  // Controls.
  qf::Ref<qf::Slider> SSensitivity;
  qf::Ref<qf::Text> TSensitivity;
  int CameraSensitivity = 56;
  int ControlType = 0;
  qf::Ref<qf::Text> TControlsInfo;
  qf::Ref<qf::GameObject> ControlsSwipe, ControlsButtons;
  qf::Ref<qf::GameObject> ButtonSideLeft, ButtonSideRight;

  // Tabs.
  qf::Ref<qf::GameObject> SectionProfile, SectionControls, SectionSound;
  qf::Ref<qf::Image> I_Profile, I_Controls, I_Sound;
  qf::Ref<qf::Text> T_Profile, T_Controls, T_Sound;
  qf::Color C_Active = qf::Color::White(), C_Inactive{0.66f, 0.72f, 0.8f, 1};
  qf::SpritePtr S_Active, S_Inactive;

  // Language.
  qf::Ref<qf::Text> T_Language;
  qf::Ref<qf::Image> Im_Language;
  std::vector<std::string> Name_Languages;
  std::vector<qf::SpritePtr> Sprite_Languages;
  std::vector<qf::Ref<qf::Image>> I_Languages;
  std::vector<qf::Ref<qf::GameObject>> RightMark;
  qf::Color Col_ON = qf::Color::White(), Col_OFF{1, 1, 1, 0.5f};
  qf::Ref<TranslationElementsList> TEL_Manual;
  std::vector<qf::Ref<Translation_ID>> TID;
  qf::Ref<Translation_Manager> TM;

  LevelType::Level_Type levelType = LevelType::Level_Type::Splash;

  void Start() override;
  void OnDestroy() override;
  // How long after Start the defaults it filled in are saved.
  static constexpr float kSaveDelay = 0.3f;

  // Bound to the controls.
  void OnMusicSliderChanged();
  void OnAudioSlilderChanged();
  void OnMusicSwitched();
  void OnAudioSwitched();
  void OnSensitivitySliderChanged();
  void OnControlsChanged(int ControlIndex);
  void SetSide_Left();
  void SetSide_Right();
  void Set_Profile_Active();
  void Set_Controls_Active();
  void Set_Sound_Active();
  void WhenLanguageManuallyChanged(int LanIndex);
  void OnLanguage_Click();
  void OnLogin_Clicked_Manually(const std::string& Location);
  void OnAchievementsClicked();
  void Track_Music_Volume() {}
  void Track_SFX_Volume() {}
  void Track_Sensitivity_Volume() {}

  void SetMusicVolume(float Vol);
  void SetAudioVolume(float Vol);
  void SetCameraSensitivity();
  void SetControlType(int InputType);
  void SetLanguageForControls();
  void ShowSelectedLanguage(int i);

  // Which tab is showing: 0 profile, 1 controls, 2 sound.
  int activeTab() const { return activeTab_; }

 private:
  void RefreshLevelType();
  void SaveAppliedSettings();
  void SetTab(int tab);
  static void ShowSwitch(qf::RectTransform* knob, qf::Vector2 on, qf::Vector2 off, qf::Text* tOn, qf::Text* tOff,
                         bool isOn, qf::Color colOn, qf::Color colOff);
  int activeTab_ = 0;
  int sceneLoadedId_ = -1;
};

}  // namespace game
