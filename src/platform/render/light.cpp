/*
 * Works out the light's unit direction from its transform on request.
 */
#include "platform/render/light.h"

#include "platform/core/transform.h"

namespace qf {

Vector3 Light::direction() const { return Vec3::Normalized(transform()->forward()); }

}  // namespace qf
