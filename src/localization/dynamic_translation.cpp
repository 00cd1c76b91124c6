/*
 * Finds the translation manager and copies one entry out of its current table. Having no manager
 * gives an empty string silently, while a bad index also logs a warning.
 */
#include "localization/dynamic_translation.h"

#include "localization/translation_elements_list.h"
#include "localization/translation_manager.h"

namespace game {
using namespace qf;

std::string DynamicTranslation::TranslateTextOnIndex(int Index) {
  GameObject* cam = GameObject::FindWithTag("MainCamera");
  auto* tel = cam ? cam->GetComponent<TranslationElementsList>() : nullptr;
  // The list on the camera is the short way; the engine-wide search runs only when that gives no
  // manager.
  Translation_Manager* tm = tel && tel->TM ? tel->TM.get() : Engine::Current().FindObjectOfType<Translation_Manager>(true);
  if (!tm) return {};
  const auto& table = tm->TranslatedText;
  if (Index < 0 || Index >= static_cast<int>(table.size())) {
    Debug::LogWarning("no text " + std::to_string(Index) + " in the current table");
    return {};
  }
  return table[Index];
}

}  // namespace game
