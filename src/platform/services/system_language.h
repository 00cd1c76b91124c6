// The device language, as the phone would report it. On desktop it comes from the locale
// (LC_ALL, then LC_MESSAGES, then LANG; "ru_RU.UTF-8" → Russian); an override (--lang CODE)
// wins for one run.
#pragma once

#include <string>

namespace qf {

enum class SystemLanguage { Unknown, English, Dutch, Spanish, French, German, Russian, Italian, Portuguese, Other };

class SystemLocale {
 public:
  static SystemLanguage Current();
  // A two-letter code ("de") or a locale ("de_AT.UTF-8"); empty clears the override.
  static void SetOverride(const std::string& code);
  static SystemLanguage FromCode(const std::string& code);
  // True when code names one of the game's languages.
  static bool IsKnownCode(const std::string& code);
};

}  // namespace qf
