/*
 * Turns a table file into a list of texts, then tops it up from the built-in English.
 * LoadTextTable reads the file and hands its text to ParseTextTable; PreTranslated calls
 * FillFromBuiltinEnglish afterwards, whether or not the load worked. Failure is an empty list plus
 * a message, and error is written without a null check, so callers must pass a string.
 */
#include "localization/pre_translated.h"

#include <nlohmann/json.hpp>

#include "localization/builtin_english.h"
#include "platform/core/json_text.h"

namespace game {

const char* TableFileStem(TableLanguage language) {
  switch (language) {
    case TableLanguage::English: return "english";
    case TableLanguage::Dutch: return "dutch";
    case TableLanguage::Spanish: return "spanish";
    case TableLanguage::French: return "french";
    case TableLanguage::German: return "german";
    case TableLanguage::Russian: return "russian";
    case TableLanguage::Italian: return "italian";
    case TableLanguage::Portuguese: return "portuguese";
  }
  return "english";
}

std::vector<std::string> LoadTextTable(const std::string& path, std::string* error) {
  std::string text;
  if (!qf::ReadTextFile(path, &text)) {
    *error = path + ": cannot open the file";
    return {};
  }
  return ParseTextTable(text, path, error);
}

std::vector<std::string> ParseTextTable(const std::string& text, const std::string& path, std::string* error) {
  nlohmann::json j;
  std::string why;
  if (!qf::ParseJsonText(text, &j, &why)) {
    *error = path + ": " + why;
    return {};
  }
  if (!j.is_object()) {
    *error = path + ": not a JSON object";
    return {};
  }
  if (!j.contains("texts") || !j["texts"].is_array()) {
    *error = path + ": field \"texts\" is missing or not a list";
    return {};
  }
  std::vector<std::string> out;
  const auto& texts = j["texts"];
  out.reserve(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!texts[i].is_string()) {
      *error = path + ": field \"texts\"[" + std::to_string(i) + "] is not text";
      // One bad entry rejects the whole table. Skipping it would move every later text down one
      // index, and texts are looked up by index.
      return {};
    }
    out.push_back(texts[i].get<std::string>());
  }
  // An empty list parses correctly but still needs a message, because the caller takes an empty
  // result as failure.
  if (out.empty()) *error = path + ": field \"texts\" is empty";
  return out;
}

std::string FillFromBuiltinEnglish(std::vector<std::string>* table) {
  const std::vector<std::string>& english = BuiltinEnglishTexts();
  // Only the length is compared, so a blank entry in the middle of a table stays blank.
  if (table->size() >= english.size()) return "";
  std::string what = table->empty() ? "using the English texts built into the game"
                                    : "entries " + std::to_string(table->size()) + " to " +
                                          std::to_string(english.size() - 1) + " missing; using the built-in English ones";
  // The English texts are appended from the table's current end, so existing translations keep
  // their indices. With 40 entries against 50 English ones, entries 40 to 49 are copied, the same
  // range the message names.
  table->insert(table->end(), english.begin() + static_cast<long>(table->size()), english.end());
  return what;
}

}  // namespace game
