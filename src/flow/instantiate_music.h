// InstantiateMusic: in the start-up scene, creates the one music player from MusicMan when it is
// created. The "MusicPlayer" template carries Music_System, its AudioSource and DontDestroy_OnLoad.
#pragma once

#include "platform/core/core.h"

namespace game {

class InstantiateMusic : public qf::Component {
 public:
  qf::Template MusicMan;

  void Awake() override;

  // Registers the "MusicPlayer" template (idempotent).
  static void RegisterTemplate();
};

}  // namespace game
