// DefaultControls: on the start-up scene, gives a first-time player swipe controls on the
// right-hand side (only keys that are absent are written), and saves them a moment later.
#pragma once

#include "platform/core/core.h"

namespace game {

class DefaultControls : public qf::Component {
 public:
  // How long after Awake the defaults are saved: by then the start-up scene's other first-frame
  // work is done (the reminder rotation's save usually takes them along already).
  static constexpr float kSaveDelay = 0.25f;

  void Awake() override;

 private:
  void SaveDefaults();
};

}  // namespace game
