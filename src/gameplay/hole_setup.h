// Hole_Setup: readies a freshly loaded course for play. It runs right after the course loader
// (it is created after it in the scene): the cup's "End_Trigger" object gets its End_Trigger with
// the drop sound and the applause, the flag becomes a waving cloth that shows the chosen flag
// (FlagAssigner), and Start_Game learns which renderer carries the course skin (the felt).
#pragma once

#include "platform/core/core.h"

namespace game {

class Enable_Track;
class Start_Game;
class FlagsContainer;

class Hole_Setup : public qf::Component {
 public:
  qf::Ref<Enable_Track> Loader;
  qf::Ref<Start_Game> SG;
  qf::Ref<FlagsContainer> FC;
  qf::Template Applause;

  void Awake() override;

 private:
  void DressFlag(qf::GameObject* pole);
};

}  // namespace game
