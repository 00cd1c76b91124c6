// FlagAssigner: on the hole's flags. Shows the player's chosen flag ("SelectedFlag") and, on the
// second flag, the opponent's ("OpponentFlag" in a match); then sets both cloths waving.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Renderer;
class Cloth;
}  // namespace qf

namespace game {

class FlagsContainer;

class FlagAssigner : public qf::Component {
 public:
  qf::Ref<qf::Renderer> R_Player;
  qf::Ref<qf::Renderer> R_Opponent;
  qf::Ref<FlagsContainer> FC;
  qf::Ref<qf::Cloth> cP;
  qf::Ref<qf::Cloth> cO;

  void Start() override;
  void AssignWind();
};

}  // namespace game
