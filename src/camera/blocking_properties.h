// BlockingProperties: on the main camera; how scenery between the camera and the ball is drawn
// while it is faded: the see-through material mode and colour.
#pragma once

#include "platform/core/core.h"
#include "platform/render/material.h"

namespace game {

class BlockingProperties : public qf::Component {
 public:
  qf::MaterialMode STrans = qf::MaterialMode::SeeThrough;
  qf::Color CTrans{0.85f, 0.95f, 1.0f, 0.28f};
};

}  // namespace game
