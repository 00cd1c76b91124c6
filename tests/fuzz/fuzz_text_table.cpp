// Text tables (assets/lang/*.json): any bytes give a table or one error line, never a crash.
#include <cstdint>

#include "localization/builtin_english.h"
#include "localization/pre_translated.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  std::string error;
  std::vector<std::string> table = game::ParseTextTable(fuzz::Text(data, size), "fuzz.json", &error);
  fuzz::Require(!table.empty() || !error.empty(), "an unreadable table says why");
  game::FillFromBuiltinEnglish(&table);
  fuzz::Require(table.size() >= game::BuiltinEnglishTexts().size(), "a table is filled up to the English one");
  return 0;
}
