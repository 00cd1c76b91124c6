// Bridge: a drawbridge whose Obj turns about its local z between the z angles of StateOpen (state
// 1) and StateClose (state 0). It starts by closing: the open phase is scheduled, then the state
// is set to closed, so the first DurationOpen + DurationClose seconds head for closed.
#pragma once

#include "platform/core/core.h"

namespace game {

class Bridge : public qf::Component {
 public:
  qf::Ref<qf::Transform> Obj, StateOpen, StateClose;
  float Speed = 60.0f;
  float DurationOpen = 2.0f, DurationClose = 2.5f;
  int State = 0;

  void Start() override;
  void Update() override;
  void Open();
  void Close();
};

}  // namespace game
