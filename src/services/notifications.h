// Notifications: a "new" badge on a button. Once the player taps the button the badge is gone
// for good: the flag named by Key is stored as 1 and the Icon stays hidden from then on.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/ui/pointer_handler.h"

namespace game {

class Notifications : public qf::PointerHandler {
 public:
  qf::Ref<qf::GameObject> Icon;
  std::string Key;

  unsigned handledPointerEvents() const override { return qf::kPointerClick; }
  void OnEnable() override;
  void OnPointerClick(qf::PointerEventData& e) override;
  // The tap itself, for bindings that do not go through the pointer.
  void Tapped();
};

}  // namespace game
