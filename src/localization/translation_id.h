// Translation_ID: marks a static text with its table index; the scene's TranslationElementsList
// fills it in.
#pragma once

#include "platform/core/core.h"

namespace game {

class Translation_ID : public qf::Component {
 public:
  int MyID = 0;
};

}  // namespace game
