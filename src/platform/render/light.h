// Light: the scene's directional light. It shines along its transform's +Z; the first enabled
// directional light found is the one the renderer uses.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace qf {

enum class LightType { Directional };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::Hex(0xFFF4E0);
  float intensity = 1.0f;

  // World direction the light travels (unit length).
  Vector3 direction() const;
};

}  // namespace qf
