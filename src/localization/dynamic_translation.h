// DynamicTranslation: run-time text lookup. Entry Index of the current table, reached through the
// active scene's main camera; empty when there is no table or no such entry.
#pragma once

#include <string>

namespace game {

class DynamicTranslation {
 public:
  static std::string TranslateTextOnIndex(int Index);
};

}  // namespace game
