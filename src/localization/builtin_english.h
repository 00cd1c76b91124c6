// The English text table compiled into the program (from assets/lang/english.json at build
// time), so a missing or damaged table file never leaves the interface without texts.
#pragma once

#include <string>
#include <vector>

namespace game {

const std::vector<std::string>& BuiltinEnglishTexts();

}  // namespace game
