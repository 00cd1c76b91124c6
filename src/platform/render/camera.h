// Camera: a view into the scene. Perspective projection, left-handed (the camera looks along its
// transform's +Z). Screen coordinates are pixels with the origin at the bottom-left corner; the
// z of a screen point is the distance in front of the camera in world units.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace qf {

struct Ray {
  Vector3 origin{0.0f};
  Vector3 direction{0.0f, 0.0f, 1.0f};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor = Color::Hex(0x314D79);
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  float depth = 0.0f;              // cameras draw in increasing depth
  uint32_t cullingMask = ~0u;      // bit per object layer
  Vector4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised viewport x, y, width, height

  // The first enabled camera whose object is tagged "MainCamera", or null.
  static Camera* main();

  // Viewport in pixels of the current screen (Screen::width/height).
  float pixelWidth() const;
  float pixelHeight() const;
  float aspect() const;

  Matrix4 worldToCameraMatrix() const;
  Matrix4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Ray ScreenPointToRay(const Vector3& screen) const;

  // The same conversions for an explicit pose and viewport, so they can be used without a scene.
  struct View {
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;
    float nearClip = 0.3f, farClip = 1000.0f;
    float x = 0, y = 0, width = 1280, height = 720;  // viewport in pixels
  };
  View view() const;
  static Matrix4 ViewMatrix(const View& v);
  static Matrix4 ProjectionMatrix(const View& v);
  static Vector3 WorldToScreen(const View& v, const Vector3& world);
  static Vector3 ScreenToWorld(const View& v, const Vector3& screen);
};

}  // namespace qf
