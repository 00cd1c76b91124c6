// BlockingObjects_New: added at run time to scenery that enters the see-through volume. It takes
// its own copy of the object's material (or of the AssociateObjects target's), remembers the
// material's mode and colour, and switches between see-through and its own look.
#pragma once

#include <memory>

#include "platform/core/core.h"
#include "platform/render/material.h"

namespace game {

class BlockingProperties;

class BlockingObjects_New : public qf::Component {
 public:
  std::shared_ptr<qf::Material> M;
  qf::Color Col_Default;
  qf::MaterialMode Sh_Default = qf::MaterialMode::Opaque;
  qf::Ref<BlockingProperties> BPr;

  void Start() override;
  void MakeTransparent();
  void MakeDefault();

 private:
  void TakeMaterial();
  bool taken_ = false;
};

}  // namespace game
