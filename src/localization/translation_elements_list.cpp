/*
 * Refills the listed texts from the manager's current table; TranslateAllTexts can run again
 * whenever that table changes.
 */
#include "localization/translation_elements_list.h"

#include "localization/translation_manager.h"
#include "platform/ui/text.h"

namespace game {
using namespace qf;

void TranslationElementsList::Awake() {
  if (!TM) TM = Engine::Current().FindObjectOfType<Translation_Manager>(true);
}

void TranslationElementsList::Start() {
  for (auto& e : ElementList) {
    if (!e) continue;
    if (auto* t = e->GetComponent<Text>()) {
      t->resizeTextForBestFit = true;
      t->resizeTextMinSize = 8;
      // The size set beforehand is the ceiling, so best fit does not enlarge a text.
      t->resizeTextMaxSize = t->fontSize;
    }
  }
  TranslateAllTexts();
}

void TranslationElementsList::TranslateAllTexts() {
  if (!TM) return;
  const auto& table = TM->TranslatedText;
  for (auto& e : ElementList) {
    if (!e) continue;
    auto* t = e->GetComponent<Text>();
    if (!t) continue;
    // An index outside the table leaves the text as it was.
    if (e->MyID >= 0 && e->MyID < static_cast<int>(table.size())) t->text = table[e->MyID];
  }
}

}  // namespace game
