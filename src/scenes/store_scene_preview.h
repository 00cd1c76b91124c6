// The store scene's 3D previews: the large turning ball, a small course of four felt tiles that
// wears the course skin on display, and a flag on its pole. Each sits in its own root so the
// store can show the one that belongs to the open section. The store camera looks along +Z from
// the origin; the previews stand where the interface leaves room for them.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Renderer;
class MeshFilter;
}  // namespace qf

namespace game {

// The previews' own layer: the store camera draws only it, so scenery kept from a course (which
// lives for the whole run) stays out of the shop.
inline constexpr int kStorePreviewLayer = 8;

struct StorePreviews {
  qf::GameObject* ballRoot = nullptr;
  qf::Renderer* ballRenderer = nullptr;
  qf::MeshFilter* ballMesh = nullptr;
  qf::GameObject* trackRoot = nullptr;
  qf::Renderer* tiles[4] = {nullptr, nullptr, nullptr, nullptr};
  qf::GameObject* flagRoot = nullptr;
  qf::Renderer* flag = nullptr;
};

// The look (sky, ambient, light) and the three previews.
StorePreviews BuildStorePreviews();

}  // namespace game
