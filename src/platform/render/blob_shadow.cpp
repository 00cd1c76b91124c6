/*
 * Draws a soft dark square under an object, rebuilt each time Collect runs. Collect finds the
 * ground, derives fade, size and slide from the height above it, then fills geometry_ and queues
 * it. The draw item points at geometry_, which the next Collect overwrites.
 */
#include "platform/render/blob_shadow.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/light.h"
#include "platform/render/texture_gen.h"

namespace qf {

BlobShadow::BlobShadow() {
  auto tex = TextureGen::ToTexture(TextureGen::SoftDisc(64), "BlobShadow");
  tex->wrapMode = WrapMode::Clamp;
  auto m = Material::Make(Color(0, 0, 0, 1), MaterialMode::Unlit, tex);
  m->renderQueue = -100;  // on the ground: before other blended things
  SetSharedMaterial(m);
}

void BlobShadow::Collect(const RenderView& view, DrawList& out) {
  if (materials.empty() || !materials[0]) return;
  Vector3 p = transform()->position();
  float ground = groundHeight;
  Vector3 normal(0, 1, 0);
  // The probe overwrites both defaults; when it finds no ground, nothing is drawn.
  if (groundProbe && !groundProbe(p, &ground, &normal)) return;
  float h = p.y - ground;
  if (h < -radius || h > fadeHeight) return;
  // Growth and fade start one radius up: with the defaults, height 2 gives rise 0.5, alpha 0.275
  // and radius 0.875.
  float rise = Mathf::Clamp01((h - radius) / std::max(fadeHeight, 1e-3f));
  float alpha = opacity * (1.0f - rise);
  float r = radius * (1.0f + rise * 1.5f);
  Vector3 centre(p.x, ground, p.z);
  if (followLight) {
    if (Light* light = Engine::Current().FindObjectOfType<Light>()) {
      Vector3 d = light->direction();
      // h / -d.y is the distance along the light to the ground; the -0.2 limit keeps near-level
      // light from throwing the disc far away.
      if (d.y < -0.2f) centre += Vector3(d.x, 0, d.z) * (std::max(h, 0.0f) / -d.y) * 0.6f;
    }
  }
  normal = Vec3::Normalized(normal);
  if (normal == Vector3(0.0f)) normal = Vector3(0, 1, 0);
  // The helper axis must not be nearly parallel to the normal, or the cross product would vanish.
  Vector3 t = Vec3::Normalized(Vec3::Cross(normal, std::fabs(normal.z) < 0.9f ? Vector3(0, 0, 1) : Vector3(1, 0, 0)));
  Vector3 b = Vec3::Cross(t, normal);
  centre += normal * lift;
  if (!view.SphereVisible(centre, r * 1.4143f)) return;  // the square's corners
  MeshData& g = geometry_;
  g.positions = {centre - t * r - b * r, centre + t * r - b * r, centre + t * r + b * r, centre - t * r + b * r};
  g.normals.assign(4, normal);
  g.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  g.colors.assign(4, Color(1, 1, 1, alpha));
  g.indices.clear();
  auto tri = [&](uint32_t a, uint32_t bb, uint32_t c) {
    Vector3 f = Vec3::Cross(g.positions[bb] - g.positions[a], g.positions[c] - g.positions[a]);
    // Flips triangles facing away from the normal: on flat ground 0, 1, 2 faces down and is stored
    // as 0, 2, 1.
    if (Vec3::Dot(f, normal) < 0) std::swap(bb, c);
    g.indices.insert(g.indices.end(), {a, bb, c});
  };
  tri(0, 1, 2);
  tri(0, 2, 3);
  DrawItem item;
  item.mesh = &g;
  item.material = materials[0].get();
  item.depth = view.Depth(centre);
  item.queue = materials[0]->renderQueue;
  item.depthOffset = true;
  out.Add(item);
}

}  // namespace qf
