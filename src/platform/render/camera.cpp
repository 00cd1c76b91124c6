/*
 * Converts between world space and screen pixels for a perspective camera. The member functions
 * snapshot the transform, lens and viewport through view() and pass the result to static functions
 * that hold the maths, so both routes give the same answers. The point conversions work directly
 * from the field of view rather than through the matrices.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace qf {

Camera* Camera::main() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  for (Camera* c : e->FindObjectsOfType<Camera>())
    if (c->enabled() && c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

// The floor of one pixel keeps aspect() from dividing by zero when the screen or rect is empty.
float Camera::pixelWidth() const { return std::max(1.0f, rect.z * static_cast<float>(Screen::width())); }
float Camera::pixelHeight() const { return std::max(1.0f, rect.w * static_cast<float>(Screen::height())); }
float Camera::aspect() const { return pixelWidth() / pixelHeight(); }

Camera::View Camera::view() const {
  View v;
  v.position = transform()->position();
  v.rotation = transform()->rotation();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.x = rect.x * static_cast<float>(Screen::width());
  v.y = rect.y * static_cast<float>(Screen::height());
  v.width = pixelWidth();
  v.height = pixelHeight();
  return v;
}

Matrix4 Camera::worldToCameraMatrix() const { return ViewMatrix(view()); }
Matrix4 Camera::projectionMatrix() const { return ProjectionMatrix(view()); }
Vector3 Camera::WorldToScreenPoint(const Vector3& w) const { return WorldToScreen(view(), w); }
Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ScreenToWorld(view(), s); }

// Unprojects the pixel at two depths one unit apart and joins them. The ray starts on the near
// plane, not at the camera, and screen.z is ignored.
Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  View v = view();
  Vector3 nearPoint = ScreenToWorld(v, {screen.x, screen.y, v.nearClip});
  Vector3 farPoint = ScreenToWorld(v, {screen.x, screen.y, v.nearClip + 1.0f});
  return Ray{nearPoint, Vec3::Normalized(farPoint - nearPoint)};
}

Matrix4 Camera::ViewMatrix(const View& v) {
  // Inverse of the camera's rigid pose; view space keeps the left-handed axes (+Z ahead).
  return glm::mat4_cast(glm::inverse(v.rotation)) * glm::translate(Matrix4(1.0f), -v.position);
}

Matrix4 Camera::ProjectionMatrix(const View& v) {
  // The clamps keep the tangent finite, the near plane positive and the far plane beyond it.
  float fov = Mathf::Clamp(v.fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad;
  float nearClip = std::max(v.nearClip, 1e-4f);
  float farClip = std::max(v.farClip, nearClip + 1e-3f);
  return glm::perspectiveLH_NO(fov, std::max(v.width, 1.0f) / std::max(v.height, 1.0f), nearClip, farClip);
}

Vector3 Camera::WorldToScreen(const View& v, const Vector3& world) {
  Vector3 local = glm::inverse(v.rotation) * (world - v.position);
  float tanHalf = std::tan(Mathf::Clamp(v.fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad * 0.5f);
  float aspect = std::max(v.width, 1.0f) / std::max(v.height, 1.0f);
  float z = local.z;
  // Points on the camera plane have no projection; keep them finite.
  float safeZ = std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
  float ndcX = local.x / (safeZ * tanHalf * aspect);
  float ndcY = local.y / (safeZ * tanHalf);
  // Returns the true z, not safeZ. Behind the camera z is negative and x and y come out mirrored,
  // so callers must check its sign. With a 90 degree view of 1280x720 at the origin, local (0, 2,
  // 4) gives ndcY 0.5 and screen (640, 540, 4).
  return {v.x + (ndcX * 0.5f + 0.5f) * v.width, v.y + (ndcY * 0.5f + 0.5f) * v.height, z};
}

// Inverse of WorldToScreen, so its clamps must match: (640, 540, 4) in that example returns to
// local (0, 2, 4). At z = 0 every pixel gives the camera position.
Vector3 Camera::ScreenToWorld(const View& v, const Vector3& screen) {
  float tanHalf = std::tan(Mathf::Clamp(v.fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad * 0.5f);
  float aspect = std::max(v.width, 1.0f) / std::max(v.height, 1.0f);
  float ndcX = (screen.x - v.x) / std::max(v.width, 1.0f) * 2.0f - 1.0f;
  float ndcY = (screen.y - v.y) / std::max(v.height, 1.0f) * 2.0f - 1.0f;
  float z = screen.z;
  Vector3 local{ndcX * z * tanHalf * aspect, ndcY * z * tanHalf, z};
  return v.position + v.rotation * local;
}

}  // namespace qf
