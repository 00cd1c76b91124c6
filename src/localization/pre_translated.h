// The eight text tables, one component per language, each reading its table from
// assets/lang/<language>.json when it wakes. A table that cannot be read says so in the log and
// takes the English texts built into the program, so no label is ever left blank.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"

namespace game {

enum class TableLanguage { English, Dutch, Spanish, French, German, Russian, Italian, Portuguese };

// File stem of a language's table ("english" for assets/lang/english.json).
const char* TableFileStem(TableLanguage language);
// Reads a table file; empty with a message in error when it is missing or damaged.
std::vector<std::string> LoadTextTable(const std::string& path, std::string* error);
// The same for a table's text; label names it in the message.
std::vector<std::string> ParseTextTable(const std::string& text, const std::string& label, std::string* error);
// Fills in a table that could not be read, or entries missing at its end, from the English
// texts built into the program; returns what was done for the log ("" when nothing).
std::string FillFromBuiltinEnglish(std::vector<std::string>* table);

template <TableLanguage L>
class PreTranslated : public qf::Component {
 public:
  std::vector<std::string> ListTextData;

  void Awake() override { EnsureLoaded(); }

  // Reads the table file unless the table was set already (by a scene or a test).
  void EnsureLoaded() {
    if (!ListTextData.empty() || triedLoad_) return;
    triedLoad_ = true;
    std::string path = qf::Application::assetDir() + "/lang/" + TableFileStem(L) + ".json";
    std::string error;
    ListTextData = LoadTextTable(path, &error);
    if (ListTextData.empty()) qf::Debug::LogError("text table not loaded: " + error);
    std::string filled = FillFromBuiltinEnglish(&ListTextData);
    if (!filled.empty()) qf::Debug::LogWarning(path + ": " + filled);
  }

 private:
  bool triedLoad_ = false;
};

using PreTranslated_English = PreTranslated<TableLanguage::English>;
using PreTranslated_Dutch = PreTranslated<TableLanguage::Dutch>;
using PreTranslated_Spanish = PreTranslated<TableLanguage::Spanish>;
using PreTranslated_French = PreTranslated<TableLanguage::French>;
using PreTranslated_German = PreTranslated<TableLanguage::German>;
using PreTranslated_Russian = PreTranslated<TableLanguage::Russian>;
using PreTranslated_Italian = PreTranslated<TableLanguage::Italian>;
using PreTranslated_Portuguese = PreTranslated<TableLanguage::Portuguese>;

}  // namespace game
