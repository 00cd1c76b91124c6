#include "localization/pre_translated.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot open the file";
    return {};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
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
      return {};
    }
    out.push_back(texts[i].get<std::string>());
  }
  return out;
}

}  // namespace game
