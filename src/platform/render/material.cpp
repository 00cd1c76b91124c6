/*
 * Decides whether a material blends; only Unlit has to look at colour and texture alpha.
 */
#include "platform/render/material.h"

namespace qf {

bool Material::blended() const {
  switch (mode) {
    case MaterialMode::Opaque: return false;
    case MaterialMode::Unlit: return color.a < 1.0f || (mainTexture && mainTexture->hasAlpha());
    default: return true;
  }
}

}  // namespace qf
