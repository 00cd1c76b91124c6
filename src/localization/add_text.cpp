/*
 * Joins a translated entry and ToAdd into the label, with no separator, so ToAdd must bring its
 * own space.
 */
#include "localization/add_text.h"

#include "localization/dynamic_translation.h"
#include "platform/ui/text.h"

namespace game {

void AddText::OnEnable() {
  if (!T) T = GetComponent<qf::Text>();
  if (!T) return;
  std::string entry = DynamicTranslation::TranslateTextOnIndex(TextID);
  T->text = Align == Alignment::After ? entry + ToAdd : ToAdd + entry;
}

}  // namespace game
