// Translation_Manager: the one text-table manager of the run. On creation it picks the language
// (the player's stored choice, else the device language) and makes that language's table current;
// OnLanguageManuallyChanged switches and remembers a choice from the settings screen.
#pragma once

#include <string>
#include <vector>

#include "localization/pre_translated.h"
#include "platform/core/core.h"
#include "platform/services/system_language.h"

namespace game {

class TranslationElementsList;

class Translation_Manager : public qf::Component {
 public:
  int LanguageIndex = 0;
  qf::SystemLanguage CurrentLanguage = qf::SystemLanguage::Unknown;
  std::vector<qf::SystemLanguage> AvailableLanguages = {
      qf::SystemLanguage::English, qf::SystemLanguage::Dutch,   qf::SystemLanguage::Spanish,
      qf::SystemLanguage::French,  qf::SystemLanguage::German,  qf::SystemLanguage::Russian,
      qf::SystemLanguage::Italian, qf::SystemLanguage::Portuguese};
  // The current table; holds the scene's default table until a language is matched.
  std::vector<std::string> TranslatedText;
  qf::Ref<PreTranslated_English> PTE;
  qf::Ref<PreTranslated_Dutch> PTD;
  qf::Ref<PreTranslated_Spanish> PTS;
  qf::Ref<PreTranslated_French> PTF;
  qf::Ref<PreTranslated_German> PTG;
  qf::Ref<PreTranslated_Russian> PTR;
  qf::Ref<PreTranslated_Italian> PTI;
  qf::Ref<PreTranslated_Portuguese> PTP;
  std::vector<std::string> LanguageNames = {"English", "Dutch",   "Spanish", "French",
                                            "German",  "Russian", "Italian", "Portuguese"};

  void Awake() override;
  void LoadTranslationText();
  void OnLanguageManuallyChanged(int Indx);

 private:
  void LogManualLanguage();
  void LogDeviceLanguage();
  const std::vector<std::string>* TableAt(int position);
  qf::Ref<TranslationElementsList> TEL;
};

}  // namespace game
