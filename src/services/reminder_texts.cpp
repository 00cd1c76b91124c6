/*
 * Translates the ids in TextIds, drops empty results, and replaces LNM's messages only if at least
 * one text remains.
 */
#include "services/reminder_texts.h"

#include "localization/dynamic_translation.h"

namespace game {

void ReminderTexts::Start() {
  if (!LNM) return;
  std::vector<std::string> msgs;
  for (int id : TextIds) {
    std::string text = DynamicTranslation::TranslateTextOnIndex(id);
    if (!text.empty()) msgs.push_back(text);
  }
  if (!msgs.empty()) LNM->Msgs = std::move(msgs);
}

}  // namespace game
