// TimeTrial_Test: a developer toggle. Obj starts hidden; three fingers on the screen, or letting
// go of Backspace, shows or hides it once per gesture.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Text;
}

namespace game {

class TimeTrial_Test : public qf::Component {
 public:
  bool IsChecked = false;
  qf::Ref<qf::GameObject> Obj;
  qf::Ref<qf::Text> T;  // not used

  void Start() override;
  void Update() override;
};

}  // namespace game
