/*
 * Collects the geometry of one interface frame into shared vertex and index arrays, plus a list of
 * draw commands over them. Callers set texture and clip first, and geometry added afterwards uses
 * that state. A change of state alone opens no command; the next visible geometry does.
 */
#include "platform/ui/ui_mesh.h"

namespace qf {

void UiMesh::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  texture_ = nullptr;
  clipped_ = false;
}

uint32_t UiMesh::Pack(const Color& c) {
  // Adding 0.5 rounds to the nearest step: 0.5 becomes 128.
  auto b = [](float v) { return static_cast<uint32_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// Has to run before the new indices are appended, since a fresh command takes the current index
// count as its firstIndex. Two quads in the same state give one command of 12 indices.
void UiMesh::Reserve(uint32_t indexCount) {
  if (!commands_.empty()) {
    UiDrawCommand& last = commands_.back();
    if (last.texture == texture_ && last.clipped == clipped_ && (!clipped_ || last.clip == clip_)) {
      last.indexCount += indexCount;
      return;
    }
  }
  commands_.push_back({texture_, clipped_, clip_, static_cast<uint32_t>(indices_.size()), indexCount});
}

void UiMesh::AddQuad(const Vector2 (&p)[4], const Rect& uv, const Color& color, float edge, float soft) {
  // Invisible geometry leaves before Reserve, so it neither opens nor splits a command.
  if (color.a <= 0.0f) return;
  const size_t base = vertices_.size(), ib = indices_.size();
  const uint32_t c = Pack(color), b = static_cast<uint32_t>(base);
  vertices_.resize(base + 4);
  UiVertex* v = vertices_.data() + base;
  v[0] = {p[0].x, p[0].y, uv.xMin(), uv.yMin(), c, edge, soft};
  v[1] = {p[1].x, p[1].y, uv.xMin(), uv.yMax(), c, edge, soft};
  v[2] = {p[2].x, p[2].y, uv.xMax(), uv.yMax(), c, edge, soft};
  v[3] = {p[3].x, p[3].y, uv.xMax(), uv.yMin(), c, edge, soft};
  Reserve(6);
  indices_.resize(ib + 6);
  uint32_t* i = indices_.data() + ib;
  i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b, i[4] = b + 2, i[5] = b + 3;
}

void UiMesh::AddTriangle(const Vector2 (&p)[3], const Vector2 (&uv)[3], const Color& color, float edge) {
  if (color.a <= 0.0f) return;
  uint32_t base = static_cast<uint32_t>(vertices_.size());
  uint32_t c = Pack(color);
  for (int i = 0; i < 3; ++i) vertices_.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, c, edge, 0.0f});
  Reserve(3);
  indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

}  // namespace qf
