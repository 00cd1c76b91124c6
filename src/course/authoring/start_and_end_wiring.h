// AssignStartBlock and Assign_End: one-shot wiring of a start block and of a piece's end anchor.
// AssignStartBlock finds "startposition" (in its own piece first), takes as start object its
// parent, grandparent or great-grandparent (the first whose name contains "Start"), moves
// "startposition" under it and creates Piece there. Assign_End sets Ends[0] of the piece's
// My_Ends to its own object named "End" and removes itself.
#pragma once

#include "platform/core/core.h"

namespace game {

class AssignStartBlock : public qf::Component {
 public:
  qf::Template Piece;
  qf::Vector3 LocalPos{0.0f};
  qf::Vector3 LocalScale{1.0f};
  qf::Vector3 LocalEuler{0.0f};

  void OnEnable() override;
  void Run();
};

class Assign_End : public qf::Component {
 public:
  void OnEnable() override;
};

}  // namespace game
