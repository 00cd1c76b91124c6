// DontDestroy_OnLoad: when it starts, its object survives every later scene load.
#pragma once

#include "platform/core/core.h"

namespace game {

class DontDestroy_OnLoad : public qf::Component {
 public:
  void Start() override { qf::DontDestroyOnLoad(gameObject()); }
};

}  // namespace game
