/*
 * Applies the stored settings when the screen starts, then turns each change of a control into a
 * write to the preferences store and an update of the widgets that show it. Start and the handlers
 * share the same setters, so a setter both stores and displays its value; the flag
 * g_applyingStored decides whether that write is also saved at once. levelType, refreshed at Start
 * and after each scene load, decides whether sensitivity and control mode go on to the shot
 * controller. Language changes go through the translation manager first, and the texts are filled
 * again from its table afterwards.
 */
#include "settings/settings_manager.h"

#include <cmath>

#include "flow/music_system.h"
#include "gameplay/input_control.h"
#include "localization/dynamic_translation.h"
#include "localization/translation_elements_list.h"
#include "localization/translation_id.h"
#include "localization/translation_manager.h"
#include "platform/audio/audio.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "services/analytics_manager.h"
#include "settings/settings_canvas.h"

namespace game {
using namespace qf;

namespace {
constexpr int kButtonsInfoText = 134;
constexpr int kSwipeInfoText = 135;

// While Start applies the stored settings (or their defaults) nothing is saved value by value:
// on a first start that was one synced write per setting in the screen's first frame.
bool g_applyingStored = false;

// The argument type picks the overload and with it the kind of entry written: volumes go in as
// floats and are read back with GetFloat, the other settings as ints with GetInt. A caller that
// passes the wrong type would write the other kind.
void Store(const char* key, float v) {
  PlayerPrefs::SetFloat(key, v);
  if (!g_applyingStored) PlayerPrefs::Save();
}
void Store(const char* key, int v) {
  PlayerPrefs::SetInt(key, v);
  if (!g_applyingStored) PlayerPrefs::Save();
}

// Looked up at each use instead of being kept, since the controller belongs to a scene that can
// change. Callers test the result for null.
Input_Control* RunningShotController() { return Engine::Current().FindObjectOfType<Input_Control>(false); }
}  // namespace

void SettingsManager::Start() {
  // Has to come before the settings are applied: SetCameraSensitivity and SetControlType read
  // levelType to decide whether to reach the shot controller.
  RefreshLevelType();
  // The callback holds a Ref and tests it, so a scene load after this component is gone does
  // nothing. The id is kept for OnDestroy.
  sceneLoadedId_ = SceneManager::AddSceneLoaded([ref = Ref<SettingsManager>(this)](SceneInfo, LoadSceneMode) {
    if (ref) ref->RefreshLevelType();
  });

  g_applyingStored = true;
  MusicVolume = PlayerPrefs::GetFloat(kMusicVolume, 0.5f);
  AudioVolume = PlayerPrefs::GetFloat(kAudioVolume, 0.5f);
  CameraSensitivity = PlayerPrefs::GetInt(kInputSensitivity, 56);
  ControlType = PlayerPrefs::GetInt(kInputType, 0);

  SetMusicVolume(MusicVolume);
  SetAudioVolume(AudioVolume);

  // SetCameraSensitivity takes its value from the slider and overwrites CameraSensitivity, so the
  // stored number is set aside here and put on the slider after that call.
  const int stored = CameraSensitivity;
  SetCameraSensitivity();
  if (SSensitivity) SSensitivity->SetValue(static_cast<float>(stored));

  SetControlType(ControlType);

  // These are the texts that WhenLanguageManuallyChanged translates again; without the list TID
  // stays as it was.
  if (TEL_Manual) TID = TEL_Manual->ElementList;

  // Only 0 means left. Any other value, and a key that was never written, gives the right side.
  if (PlayerPrefs::GetInt(kControlSide, 1) == 0)
    SetSide_Left();
  else
    SetSide_Right();
  g_applyingStored = false;
  // Only defaults can be new here (a stored value is written back unchanged); they are saved a
  // moment later in a frame of their own, and a kill before that loses nothing: the next start
  // derives the same defaults.
  if (PlayerPrefs::Current().HasUnsavedChanges()) Invoke(&SettingsManager::SaveAppliedSettings, kSaveDelay);

  Set_Profile_Active();

  // Names and sprites are separate lists that may differ in length, so each is checked against its
  // own size. An index outside a list leaves that widget as it is.
  int i = PlayerPrefs::GetInt(kLanguageIndex, 0);
  if (i >= 0 && i < static_cast<int>(Name_Languages.size()) && T_Language) T_Language->text = Name_Languages[i];
  if (i >= 0 && i < static_cast<int>(Sprite_Languages.size()) && Im_Language) Im_Language->sprite = Sprite_Languages[i];
  if (!TM) TM = Engine::Current().FindObjectOfType<Translation_Manager>(true);
  ShowSelectedLanguage(i);
}

void SettingsManager::SaveAppliedSettings() { PlayerPrefs::Save(); }

void SettingsManager::OnDestroy() {
  // An id of -1 means nothing is registered, so a destroy without a Start removes nothing.
  if (sceneLoadedId_ >= 0) SceneManager::RemoveSceneLoaded(sceneLoadedId_);
  sceneLoadedId_ = -1;
}

void SettingsManager::RefreshLevelType() {
  // The level type sits on the camera tagged MainCamera. With no such camera, or no LevelType on
  // it, the scene counts as Splash and the shot controller is left alone.
  GameObject* cam = GameObject::FindWithTag("MainCamera");
  LevelType* lt = cam ? cam->GetComponent<LevelType>() : nullptr;
  levelType = lt ? lt->levelType : LevelType::Level_Type::Splash;
}

// Sound --------------------------------------------------------------------------------------

void SettingsManager::ShowSwitch(RectTransform* knob, Vector2 on, Vector2 off, Text* tOn, Text* tOff, bool isOn,
                                 Color colOn, Color colOff) {
  // The two labels always take opposite colours: with isOn true tOn gets colOn and tOff gets
  // colOff, otherwise the reverse.
  if (knob) knob->anchoredPosition = isOn ? on : off;
  if (tOn) tOn->color = isOn ? colOn : colOff;
  if (tOff) tOff->color = isOn ? colOff : colOn;
}

void SettingsManager::SetMusicVolume(float Vol) {
  MusicVolume = Vol;
  Store(kMusicVolume, Vol);
  // The quiet setter keeps this write from coming back through OnMusicSliderChanged, which calls
  // this method.
  if (SMusic) SMusic->SetValueWithoutNotify(Vol);
  if (auto* ms = Engine::Current().FindObjectOfType<Music_System>(true); ms && ms->AS) ms->AS->SetVolume(Vol);
  // The switch has no state of its own: a volume above 0 counts as on, so dragging the slider to 0
  // also flips it to off.
  ShowSwitch(ButtonMusic.get(), PosMusicON, PosMusicOFF, TMusicON.get(), TMusicOFF.get(), Vol > 0, ColON, ColOFF);
}

void SettingsManager::SetAudioVolume(float Vol) {
  // Unlike SetMusicVolume this reaches no playing source; it changes the field, the stored value
  // and the widgets.
  AudioVolume = Vol;
  Store(kAudioVolume, Vol);
  if (SAudio) SAudio->SetValueWithoutNotify(Vol);
  ShowSwitch(ButtonAudio.get(), PosAudioON, PosAudioOFF, TAudioON.get(), TAudioOFF.get(), Vol > 0, ColON, ColOFF);
}

void SettingsManager::OnMusicSliderChanged() {
  if (SMusic) SetMusicVolume(SMusic->value());
}

void SettingsManager::OnAudioSlilderChanged() {
  if (SAudio) SetAudioVolume(SAudio->value());
}

void SettingsManager::OnMusicSwitched() {
  if (MusicVolume > 0) {
    SetMusicVolume(0);
    AnalyticsManager::LogEvent_GA("Settings", "Music", "Turned_OFF");
  } else {
    // Switching on goes to 0.5, not to the level before: a slider at 0.8 switched off and on again
    // ends at 0.5.
    SetMusicVolume(0.5f);
    AnalyticsManager::LogEvent_GA("Settings", "Music", "Turned_ON");
  }
}

void SettingsManager::OnAudioSwitched() {
  if (AudioVolume > 0) {
    SetAudioVolume(0);
    AnalyticsManager::LogEvent_GA("Settings", "SFX", "Turned_OFF");
  } else {
    SetAudioVolume(0.5f);
    AnalyticsManager::LogEvent_GA("Settings", "SFX", "Turned_ON");
  }
}

// Controls -----------------------------------------------------------------------------------

void SettingsManager::OnSensitivitySliderChanged() { SetCameraSensitivity(); }

void SettingsManager::SetCameraSensitivity() {
  if (!SSensitivity) return;
  const float v = SSensitivity->value();
  // The stored value drops the fraction, while the running controller gets v as it is: 56.7 is
  // stored as 56.
  CameraSensitivity = static_cast<int>(v);
  Store(kInputSensitivity, CameraSensitivity);
  const float range = SSensitivity->maxValue - SSensitivity->minValue;
  // Position within the slider's range, rounded down: on a slider from 0 to 112 the value 56 gives
  // 56 / 112 * 100 = 50%. An empty range shows 100% and avoids a division by zero.
  const int percent = range > 0 ? static_cast<int>((v - SSensitivity->minValue) / range * 100.0f) : 100;
  if (TSensitivity) TSensitivity->text = std::to_string(percent) + "%";
  if (levelType == LevelType::Level_Type::GamePlay)
    if (Input_Control* ic = RunningShotController()) ic->Rotation_Sensitivity = v;
}

// A mode picked on this screen is the player's choice of controls: the first level must not
// replace it with the default swipe controls.
void SettingsManager::OnControlsChanged(int ControlIndex) {
  // Set here and not in SetControlType, because Start also calls that one and applying a stored
  // mode is no choice by the player.
  Store(kFirstControls, 1);
  SetControlType(ControlIndex);
}

void SettingsManager::SetControlType(int InputType) {
  ControlType = InputType;
  // Stored before the branches, since SetLanguageForControls reads the mode back from the
  // preferences. A value that is neither swipe nor buttons is stored but leaves both panels
  // unchanged.
  Store(kInputType, InputType);
  const bool inLevel = levelType == LevelType::Level_Type::GamePlay;
  if (InputType == kInputTypeSwipe) {
    if (ControlsSwipe) ControlsSwipe->SetActive(true);
    if (ControlsButtons) ControlsButtons->SetActive(false);
    SetLanguageForControls();
    AnalyticsManager::LogEvent_GA("Settings", "Control_Type", "Swipe");
    if (inLevel)
      if (Input_Control* ic = RunningShotController()) ic->SetInput_Swipe();
  } else if (InputType == kInputTypeButtons) {
    if (ControlsSwipe) ControlsSwipe->SetActive(false);
    if (ControlsButtons) ControlsButtons->SetActive(true);
    SetLanguageForControls();
    AnalyticsManager::LogEvent_GA("Settings", "Control_Type", "Buttons");
    if (inLevel)
      if (Input_Control* ic = RunningShotController()) ic->SetInput_Buttons();
  }
}

void SettingsManager::SetLanguageForControls() {
  if (!TControlsInfo) return;
  // Reads the stored mode rather than ControlType, so the key must be up to date before this is
  // called.
  const int id = PlayerPrefs::GetInt(kInputType, 0) == 0 ? kButtonsInfoText : kSwipeInfoText;
  TControlsInfo->text = DynamicTranslation::TranslateTextOnIndex(id);
}

void SettingsManager::SetSide_Left() {
  if (ButtonSideLeft) ButtonSideLeft->SetActive(true);
  if (ButtonSideRight) ButtonSideRight->SetActive(false);
  Store(kControlSide, kControlSideLeft);
}

void SettingsManager::SetSide_Right() {
  if (ButtonSideLeft) ButtonSideLeft->SetActive(false);
  if (ButtonSideRight) ButtonSideRight->SetActive(true);
  Store(kControlSide, kControlSideRight);
}

// Tabs ---------------------------------------------------------------------------------------

void SettingsManager::SetTab(int tab) {
  activeTab_ = tab;
  // The three arrays share one order, profile, controls, sound, and tab is an index into it. A new
  // tab needs an entry at the same place in each.
  GameObject* sections[3] = {SectionProfile.get(), SectionControls.get(), SectionSound.get()};
  Image* images[3] = {I_Profile.get(), I_Controls.get(), I_Sound.get()};
  Text* labels[3] = {T_Profile.get(), T_Controls.get(), T_Sound.get()};
  for (int k = 0; k < 3; ++k) {
    if (sections[k]) sections[k]->SetActive(k == tab);
    if (images[k]) images[k]->sprite = k == tab ? S_Active : S_Inactive;
    if (labels[k]) labels[k]->color = k == tab ? C_Active : C_Inactive;
  }
}

void SettingsManager::Set_Profile_Active() { SetTab(0); }
void SettingsManager::Set_Controls_Active() { SetTab(1); }
void SettingsManager::Set_Sound_Active() { SetTab(2); }

// Language -----------------------------------------------------------------------------------

void SettingsManager::WhenLanguageManuallyChanged(int LanIndex) {
  if (!TM) TM = Engine::Current().FindObjectOfType<Translation_Manager>(true);
  if (TM) {
    // The manager switches first, because the table read below and the lookup in
    // SetLanguageForControls have to give the new language.
    TM->OnLanguageManuallyChanged(LanIndex);
    const auto& table = TM->TranslatedText;
    for (auto& id : TID) {
      if (!id) continue;
      Text* t = id->GetComponent<Text>();
      // MyID is the text's row in the table; a row outside it keeps the old text.
      if (t && id->MyID >= 0 && id->MyID < static_cast<int>(table.size())) t->text = table[id->MyID];
    }
  }
  if (LanIndex >= 0 && LanIndex < static_cast<int>(Name_Languages.size()) && T_Language)
    T_Language->text = Name_Languages[LanIndex];
  if (LanIndex >= 0 && LanIndex < static_cast<int>(Sprite_Languages.size()) && Im_Language)
    Im_Language->sprite = Sprite_Languages[LanIndex];
  ShowSelectedLanguage(LanIndex);
  SetLanguageForControls();
  if (auto* sc = GetComponent<SettingsCanvas>()) sc->UpdateProfileSection();  // the guest word in the new language
}

void SettingsManager::ShowSelectedLanguage(int i) {
  // At most one entry matches i, so the old mark goes off in the same pass. An index outside the
  // list clears them all.
  for (int k = 0; k < static_cast<int>(RightMark.size()); ++k)
    if (RightMark[k]) RightMark[k]->SetActive(k == i);
  for (int k = 0; k < static_cast<int>(I_Languages.size()); ++k)
    if (I_Languages[k]) I_Languages[k]->color = k == i ? Col_ON : Col_OFF;
}

void SettingsManager::OnLanguage_Click() { AnalyticsManager::LogEvent_GA("Settings", "Language_Button", "Clicked"); }

void SettingsManager::OnLogin_Clicked_Manually(const std::string& Location) {
  AnalyticsManager::LogEvent_GA("Google_Play_Services", "Login_Button", Location);
}

void SettingsManager::OnAchievementsClicked() {
  AnalyticsManager::LogEvent_GA("Google_Play_Services", "Achievements_Button", "Clicked");
}

}  // namespace game
