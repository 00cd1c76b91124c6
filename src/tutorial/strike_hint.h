// Strike_Hint: the "Pull the power slider…" line of a player's first levels. It shows while the
// ball waits for the level's first strike, steps aside while a tip is on screen (the strike tip
// says the same), and goes at that strike; after three levels with it, never again (stored).
#pragma once

#include "platform/core/core.h"

namespace game {

class Input_Control;
class Instruction_Manager;

class Strike_Hint : public qf::Component {
 public:
  static constexpr int kLevels = 3;
  qf::Ref<Input_Control> IC;
  qf::Ref<Instruction_Manager> IM;
  qf::Ref<qf::GameObject> Hint;

  void Start() override;
  void Update() override;

 private:
  bool done_ = false;  // struck in this level, or no hint is due any more
};

}  // namespace game
