/*
 * Maps a language code or locale name to one of the game's languages. Current picks the source,
 * the override first and then the environment, and FromCode does the mapping for both.
 */
#include "platform/services/system_language.h"

#include <cctype>
#include <cstdlib>

namespace qf {
namespace {
std::string& Override() {
  static std::string s;
  return s;
}
}  // namespace

SystemLanguage SystemLocale::FromCode(const std::string& code) {
  std::string lang;
  // Only the leading letters count, in lower case: "de_AT.UTF-8" gives "de", and "C.UTF-8" gives
  // "c", which names no language. The casts matter because isalpha and tolower are undefined for
  // negative char values.
  for (char c : code) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (lang.empty() || lang == "c" || lang == "posix") return SystemLanguage::Unknown;
  if (lang == "en") return SystemLanguage::English;
  if (lang == "nl") return SystemLanguage::Dutch;
  if (lang == "es") return SystemLanguage::Spanish;
  if (lang == "fr") return SystemLanguage::French;
  if (lang == "de") return SystemLanguage::German;
  if (lang == "ru") return SystemLanguage::Russian;
  if (lang == "it") return SystemLanguage::Italian;
  if (lang == "pt") return SystemLanguage::Portuguese;
  return SystemLanguage::Other;
}

bool SystemLocale::IsKnownCode(const std::string& code) {
  SystemLanguage l = FromCode(code);
  return l != SystemLanguage::Unknown && l != SystemLanguage::Other;
}

void SystemLocale::SetOverride(const std::string& code) { Override() = code; }

SystemLanguage SystemLocale::Current() {
  if (!Override().empty()) return FromCode(Override());
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // The first variable that is set and not empty decides, even when it names no language:
    // LC_ALL=C gives Unknown although LANG may say ru_RU.
    if (v && *v) return FromCode(v);
  }
  return SystemLanguage::Unknown;
}

}  // namespace qf
