/*
 * Settles on a language, copies its table into TranslatedText, and after a later change has the
 * main camera's list refill its texts. CurrentLanguage links the steps: Awake and
 * OnLanguageManuallyChanged set it, and LoadTranslationText looks up its position.
 * AvailableLanguages, LanguageNames and the cases of TableAt are parallel, so a language must hold
 * the same position in all three.
 */
#include "localization/translation_manager.h"

#include "localization/translation_elements_list.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "services/analytics_manager.h"

namespace game {
using namespace qf;

namespace {
template <class T>
const std::vector<std::string>* TableOf(const Ref<T>& holder) {
  // Returns null for an unset holder and for an empty table alike. Otherwise the pointer refers to
  // the holder's own vector, so it is copied from at once and not kept.
  if (!holder) return nullptr;
  holder->EnsureLoaded();
  return holder->ListTextData.empty() ? nullptr : &holder->ListTextData;
}
}  // namespace

void Translation_Manager::Awake() {
  if (PlayerPrefs::GetInt(kLanguageDetection, 0) != 0) {
    LanguageIndex = PlayerPrefs::GetInt(kLanguageIndex, 1);
    if (LanguageIndex >= 0 && LanguageIndex < static_cast<int>(AvailableLanguages.size()))
      CurrentLanguage = AvailableLanguages[LanguageIndex];
    Invoke(&Translation_Manager::LogManualLanguage, 5.0f);
  } else {
    CurrentLanguage = SystemLocale::Current();
    bool matched = false;
    for (size_t i = 0; i < AvailableLanguages.size(); ++i)
      if (AvailableLanguages[i] == CurrentLanguage) {
        // LogDeviceLanguage reads this index back five seconds later. The detection flag stays 0,
        // so the next run follows the device again.
        PlayerPrefs::SetInt(kLanguageIndex, static_cast<int>(i));
        PlayerPrefs::Save();
        matched = true;
      }
    if (matched) Invoke(&Translation_Manager::LogDeviceLanguage, 5.0f);
  }
  LoadTranslationText();
}

const std::vector<std::string>* Translation_Manager::TableAt(int position) {
  switch (position) {
    case 0: return TableOf(PTE);
    case 1: return TableOf(PTD);
    case 2: return TableOf(PTS);
    case 3: return TableOf(PTF);
    case 4: return TableOf(PTG);
    case 5: return TableOf(PTR);
    case 6: return TableOf(PTI);
    case 7: return TableOf(PTP);
    default: return nullptr;
  }
}

// With no matching language, or with its table missing, TranslatedText keeps its earlier content.
void Translation_Manager::LoadTranslationText() {
  for (int k = 0; k < 8 && k < static_cast<int>(AvailableLanguages.size()); ++k) {
    if (AvailableLanguages[k] != CurrentLanguage) continue;
    if (const auto* table = TableAt(k))
      TranslatedText = *table;
    else
      Debug::LogWarning("the " + LanguageNames[k] + " table is missing; keeping the current texts");
    return;
  }
}

void Translation_Manager::OnLanguageManuallyChanged(int Indx) {
  if (Indx < 0 || Indx >= static_cast<int>(AvailableLanguages.size())) return;
  PlayerPrefs::SetInt(kLanguageDetection, 1);
  PlayerPrefs::SetInt(kLanguageIndex, Indx);
  PlayerPrefs::Save();
  LanguageIndex = Indx;
  CurrentLanguage = AvailableLanguages[Indx];
  // Has to come before TranslateAllTexts below, which reads the table this call replaces.
  LoadTranslationText();
  AnalyticsManager::LogEvent_GA("Translation_Language", "From_Popup", LanguageNames[Indx]);
  if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
    if (auto* tel = cam->GetComponent<TranslationElementsList>()) tel->TranslateAllTexts();
}

void Translation_Manager::LogManualLanguage() {
  if (LanguageIndex >= 0 && LanguageIndex < static_cast<int>(LanguageNames.size()))
    AnalyticsManager::LogEvent_GA("Translation_Language", "Using_Manually_Changed", LanguageNames[LanguageIndex]);
}

void Translation_Manager::LogDeviceLanguage() {
  int i = PlayerPrefs::GetInt(kLanguageIndex, 0);
  if (i >= 0 && i < static_cast<int>(LanguageNames.size()))
    AnalyticsManager::LogEvent_GA("Translation_Language", "Device_Language_Used", LanguageNames[i]);
}

}  // namespace game
