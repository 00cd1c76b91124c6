// AddText: a text built from a table entry and a fixed part, refreshed whenever its object is
// enabled (so it shows the current language after a change).
#pragma once

#include <string>

#include "platform/core/core.h"

namespace qf {
class Text;
}

namespace game {

class AddText : public qf::Component {
 public:
  enum class Alignment { Before = 0, After = 1 };
  qf::Ref<qf::Text> T;
  int TextID = 0;
  std::string ToAdd;
  Alignment Align = Alignment::After;

  void OnEnable() override;
};

}  // namespace game
