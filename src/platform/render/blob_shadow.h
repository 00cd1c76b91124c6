// BlobShadow: a soft dark disc on the ground under an object (the ball). The ground height comes
// from groundProbe when set (a physics ray, later), else from groundHeight. The disc grows and
// fades as the object rises, and slides along the light's direction a little.
#pragma once

#include <functional>

#include "platform/render/renderer.h"

namespace qf {

class BlobShadow : public Renderer {
 public:
  BlobShadow();

  float radius = 0.5f;        // disc radius when the object rests on the ground
  float opacity = 0.55f;
  float groundHeight = 0.0f;
  float fadeHeight = 3.0f;    // fully gone this high above the ground
  float lift = 0.004f;        // above the ground, against z-fighting
  bool followLight = true;
  // From a point, finds the ground below: its height and normal; false when there is none.
  std::function<bool(const Vector3& from, float* groundY, Vector3* normal)> groundProbe;

  void Collect(const RenderView& view, DrawList& out) override;

 private:
  MeshData geometry_;
};

}  // namespace qf
