// CheckRematchAccept: greys out the button it sits on while the wallet holds fewer coins than
// its Cost, and keeps its shine on only while the button can be used.
#pragma once

#include "platform/core/core.h"

namespace qf {
class CanvasGroup;
}

namespace game {

class ShineScript;

class CheckRematchAccept : public qf::Component {
 public:
  qf::Ref<qf::CanvasGroup> CG;
  int Cost = 0;
  qf::Ref<ShineScript> SS;

  void Update() override;
};

}  // namespace game
