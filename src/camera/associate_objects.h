// AssociateObjects: on a course collider without a renderer of its own; names the renderer that
// should fade when the collider hides the ball.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Renderer;
}

namespace game {

class AssociateObjects : public qf::Component {
 public:
  qf::Ref<qf::Renderer> TargetRenderer;
};

}  // namespace game
