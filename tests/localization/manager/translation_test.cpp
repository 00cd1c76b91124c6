// Language choice and table switching, as the player sees it across starts.
#include <gtest/gtest.h>

#include "localization/add_text.h"
#include "localization/dynamic_translation.h"
#include "localization/translation_elements_list.h"
#include "localization/translation_manager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/system_language.h"
#include "platform/ui/text.h"

using namespace qf;
using namespace game;

namespace {

// One "start" of the game: the manager with its eight tables and a scene camera with a text.
struct Start {
  Engine engine;
  Translation_Manager* tm = nullptr;
  Text* label = nullptr;

  // One start takes a locale and does everything the first frame needs, so a test only has to look
  // at the results. The locale is overridden before the manager exists, so the manager sees it
  // from the moment it wakes.
  explicit Start(const std::string& locale) {
    SystemLocale::SetOverride(locale);
    // Tables, element list and ids are all linked inside the batch, before the components begin to
    // work with them.
    BuildBatch([&] {
      GameObject* m = GameObject::Create("Translation_Manager");
      tm = m->AddComponent<Translation_Manager>();
      tm->PTE = m->AddComponent<PreTranslated_English>();
      tm->PTD = m->AddComponent<PreTranslated_Dutch>();
      tm->PTS = m->AddComponent<PreTranslated_Spanish>();
      tm->PTF = m->AddComponent<PreTranslated_French>();
      tm->PTG = m->AddComponent<PreTranslated_German>();
      tm->PTR = m->AddComponent<PreTranslated_Russian>();
      tm->PTI = m->AddComponent<PreTranslated_Italian>();
      tm->PTP = m->AddComponent<PreTranslated_Portuguese>();
      tm->TranslatedText = {"default"};
      GameObject* cam = GameObject::Create("Main Camera");
      cam->SetTag("MainCamera");
      auto* tel = cam->AddComponent<TranslationElementsList>();
      GameObject* t = GameObject::Create("Play");
      label = t->AddComponent<Text>();
      auto* id = t->AddComponent<Translation_ID>();
      // The id is an index into TranslatedText, so this label shows entry 0 of the chosen table.
      id->MyID = 0;
      tel->ElementList.push_back(id);
    });
    engine.RunFrames(1);
  }
  ~Start() { SystemLocale::SetOverride(""); }
};

}  // namespace

TEST(Translation, DeviceLanguageIsFollowedUntilThePlayerChooses) {
  // The store is set up once, outside the blocks. Each block builds a new engine and manager, so
  // what one start knows of an earlier one comes from these preferences.
  PlayerPrefs::UseMemoryStore();
  {
    Start s("ru_RU.UTF-8");
    EXPECT_EQ(PlayerPrefs::GetInt("LanguageIndex", -1), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("LanguageDetection", 0), 0);
    EXPECT_EQ(s.label->text, "ИГРАТЬ");
    EXPECT_EQ(DynamicTranslation::TranslateTextOnIndex(12), s.tm->TranslatedText[12]);
  }
  {
    // The Russian start left 5 in the store, yet German (4) replaces it, because no choice by hand
    // was recorded.
    Start s("de_DE.UTF-8");
    EXPECT_EQ(PlayerPrefs::GetInt("LanguageIndex", -1), 4);
    EXPECT_EQ(s.tm->CurrentLanguage, SystemLanguage::German);
  }
  {
    Start s("de_DE.UTF-8");
    // No frame runs between this call and the checks, so the stored flag, the label and the
    // current language must all change within the call.
    s.tm->OnLanguageManuallyChanged(6);  // Italian, re-translates the scene at once
    EXPECT_EQ(PlayerPrefs::GetInt("LanguageDetection", 0), 1);
    EXPECT_EQ(s.label->text, s.tm->TranslatedText[0]);
    EXPECT_EQ(s.tm->CurrentLanguage, SystemLanguage::Italian);
  }
  {
    // French would be index 3. The Italian choice from the block before wins, since
    // LanguageDetection is now 1 in the shared store.
    Start s("fr_FR.UTF-8");
    EXPECT_EQ(s.tm->CurrentLanguage, SystemLanguage::Italian);
    EXPECT_EQ(s.tm->LanguageIndex, 6);
  }
}

TEST(Translation, UnknownDeviceLanguageKeepsTheDefaultTableAndStoresNothing) {
  PlayerPrefs::UseMemoryStore();
  Start s("ja_JP.UTF-8");
  EXPECT_FALSE(PlayerPrefs::HasKey("LanguageIndex"));
  // The table still has its single entry, so index 3 below lies past its end.
  EXPECT_EQ(s.tm->TranslatedText, (std::vector<std::string>{"default"}));
  EXPECT_EQ(DynamicTranslation::TranslateTextOnIndex(3), "");  // no such entry: empty, no crash
}

TEST(Translation, AddTextRefreshesOnlyWhenReenabled) {
  PlayerPrefs::UseMemoryStore();
  Start s("en_GB.UTF-8");
  AddText* add = nullptr;
  GameObject* go = nullptr;
  // TextID and ToAdd are set within the batch, and the finished text is checked right after it
  // without running a frame.
  BuildBatch([&] {
    go = GameObject::Create("Shots");
    go->AddComponent<Text>();
    add = go->AddComponent<AddText>();
    add->TextID = 125;
    add->ToAdd = " : 03";
  });
  EXPECT_EQ(add->T->text, s.tm->TranslatedText[125] + " : 03");
  s.tm->OnLanguageManuallyChanged(4);
  // The right-hand side is already German here, so the check relies on entry 125 differing between
  // English and German.
  EXPECT_NE(add->T->text, s.tm->TranslatedText[125] + " : 03");  // still the old language
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(add->T->text, s.tm->TranslatedText[125] + " : 03");
}
