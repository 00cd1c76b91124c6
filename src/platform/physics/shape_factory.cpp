/*
 * Turns a collider description and scale into a Bullet shape with its offset and radii, working
 * the scale into the dimensions. Primitives and convex hulls are owned by the result, while a
 * non-moving mesh borrows the cooked shape, which the shared mesh pointer keeps alive. Problems
 * are appended to one string and building goes on with fallback values, except that a mesh without
 * usable geometry leaves the shape null.
 */
#include "platform/physics/shape_factory.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_math.h"

namespace qf {
namespace {

constexpr float kMinSize = 1e-4f;

// Positive values below kMinSize are raised without a report: 0.00005 silently becomes 0.0001.
float Sane(float v, std::string& problem, const char* what) {
  if (!std::isfinite(v) || v <= 0.0f) {
    problem += std::string(what) + " must be a positive number; ";
    return kMinSize;
  }
  return std::max(v, kMinSize);
}

}  // namespace

BuiltShape BuildColliderShape(const ColliderShapeDesc& desc, const Vector3& scaleIn, bool movingBody,
                              MeshCookCache& cache) {
  BuiltShape out;
  Vector3 scale = scaleIn;
  if (!bullet::Finite(scale)) {
    out.problem += "object scale is not finite; ";
    scale = Vector3(1.0f);
  }
  Vector3 absScale = glm::abs(scale);
  // The offset keeps the sign of the scale while sizes use its absolute value: a centre at x = 2
  // under scale -1 moves to -2.
  out.offset = bullet::Finite(desc.center) ? desc.center * scale : Vector3(0.0f);
  switch (desc.type) {
    case ColliderShapeType::Sphere: {
      // A sphere cannot stretch, so the largest axis wins: radius 0.5 under scale (1, 3, 2) gives
      // 1.5.
      float r = Sane(desc.radius * std::max({absScale.x, absScale.y, absScale.z}), out.problem, "radius");
      out.owned = std::make_unique<btSphereShape>(r);
      out.rollRadius = r;
      out.innerRadius = r;
      break;
    }
    case ColliderShapeType::Box: {
      Vector3 he = glm::abs(desc.size * scale) * 0.5f;
      he.x = Sane(he.x, out.problem, "box size");
      he.y = Sane(he.y, out.problem, "box size");
      he.z = Sane(he.z, out.problem, "box size");
      auto box = std::make_unique<btBoxShape>(bullet::ToBt(he));
      // The thinnest side sets the margin: a half extent of 0.02 gives 0.004, and from 0.05 up the
      // cap of 0.01 holds.
      float minHalf = std::min({he.x, he.y, he.z});
      // Bullet keeps the margin inside the box; the default 0.04 would round off a thin wall.
      box->setMargin(std::clamp(0.2f * minHalf, kMinSize * 0.5f, 0.01f));
      out.innerRadius = minHalf;
      out.owned = std::move(box);
      break;
    }
    case ColliderShapeType::Capsule: {
      int axis = std::clamp(desc.direction, 0, 2);
      float axisScale = axis == 0 ? absScale.x : (axis == 1 ? absScale.y : absScale.z);
      float radialScale = axis == 0 ? std::max(absScale.y, absScale.z)
                                    : (axis == 1 ? std::max(absScale.x, absScale.z) : std::max(absScale.x, absScale.y));
      float r = Sane(desc.radius * radialScale, out.problem, "radius");
      float h = std::isfinite(desc.height) ? desc.height * axisScale : 0.0f;
      // Bullet wants the height without the caps: height 2 and radius 0.5 leave 1. A height below
      // the diameter gives 0, in effect a sphere.
      float cyl = std::max(0.0f, h - 2.0f * r);
      if (axis == 0) out.owned = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 1) out.owned = std::make_unique<btCapsuleShape>(r, cyl);
      else out.owned = std::make_unique<btCapsuleShapeZ>(r, cyl);
      out.rollRadius = r;
      out.innerRadius = r;
      break;
    }
    case ColliderShapeType::Mesh: {
      out.offset = Vector3(0.0f);
      if (!desc.mesh) {
        out.problem += "mesh collider has no mesh; ";
        break;
      }
      out.mesh = cache.Get(desc.mesh, scale, desc.cooking);
      if (!out.mesh->problem.empty()) out.problem += "mesh '" + desc.mesh->name + "': " + out.mesh->problem;
      if (!out.mesh->shape) {
        out.problem += "mesh has no usable triangles; ";
        break;
      }
      if (movingBody) {
        auto hull = std::make_unique<btConvexHullShape>();
        const auto& v = out.mesh->vertices;
        size_t n = v.size() / 3;
        // Thins large meshes to at most 511 points: 1000 vertices give a stride of 3 and 334
        // points.
        size_t stride = std::max<size_t>(1, n / 256);
        for (size_t i = 0; i < n; i += stride) hull->addPoint(btVector3(v[3 * i], v[3 * i + 1], v[3 * i + 2]), false);
        // addPoint was told to skip the bounds update, so it is done once here, before getAabb
        // reads them.
        hull->recalcLocalAabb();
        hull->setMargin(0.005f);
        btVector3 lo, hi;
        hull->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 he = (hi - lo) * 0.5f;
        out.innerRadius = std::max(kMinSize, std::min({he.x(), he.y(), he.z()}) * 0.5f);
        out.owned = std::move(hull);
      } else {
        out.shape = out.mesh->shape.get();
        out.innerRadius = kMinSize;
      }
      break;
    }
  }
  if (out.owned) out.shape = out.owned.get();
  return out;
}

}  // namespace qf
