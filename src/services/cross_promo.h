// CrossPromo: the hook for promoting a sister game at a named place of the interface. No place
// uses it and it shows nothing.
#pragma once

#include <string>

#include "platform/core/core.h"

namespace game {

class CrossPromo : public qf::Component {
 public:
  void goPromoGame(const std::string& Location) { (void)Location; }
};

}  // namespace game
