// Piece parts: looks, surfaces with mesh colliders, kinematic movers.
#include "course/piece_parts.h"

#include <array>
#include <mutex>

#include "course/course_skins.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture_gen.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace game {

namespace {

// Builds a fresh material on each call, textures included, so other code gets its looks through
// LookMaterial, which keeps the result. Textured looks take a white base colour and leave the
// colouring to the texture; plain ones carry the colour themselves.
std::shared_ptr<qf::Material> MakeLook(Look look) {
  using qf::Color;
  using qf::Material;
  using qf::MaterialMode;
  namespace TG = qf::TextureGen;
  switch (look) {
    case Look::Felt: return Material::Make(Color::White(), MaterialMode::Opaque, CourseSkinTexture(0));
    case Look::Brick:
      return Material::Make(Color::White(), MaterialMode::Opaque,
                            TG::ToTexture(TG::Brick(256, Color::Hex(0xa4462f), Color::Hex(0xd9cfc0), 5), "Brick"));
    case Look::Wood:
      return Material::Make(Color::White(), MaterialMode::Opaque,
                            TG::ToTexture(TG::Wood(256, Color::Hex(0xc89a5e), Color::Hex(0x8a5a2e), 6), "Wood"));
    case Look::WoodDark:
      return Material::Make(Color::White(), MaterialMode::Opaque,
                            TG::ToTexture(TG::Wood(256, Color::Hex(0x8a5a34), Color::Hex(0x4e2f18), 7), "WoodDark"));
    case Look::Stone:
      return Material::Make(Color::White(), MaterialMode::Opaque,
                            TG::ToTexture(TG::Noise(128, 128, Color::Hex(0x7d7a74), Color::Hex(0xa8a49b), 8, 4, 9), "Stone"));
    case Look::White: return Material::Make(Color::Hex(0xf2f2ee));
    case Look::Metal: {
      auto m = Material::Make(Color::Hex(0xb9bec4));
      m->specular = 0.8f;
      m->glossiness = 0.8f;
      return m;
    }
    case Look::Red: return Material::Make(Color::Hex(0xd8342c));
    case Look::Yellow: return Material::Make(Color::Hex(0xf1c232));
    case Look::Blue: return Material::Make(Color::Hex(0x2f6fd1));
    case Look::Glass: {
      auto m = Material::Make(Color(0.75f, 0.9f, 1.0f, 0.35f), MaterialMode::Transparent);
      m->specular = 1.0f;
      m->glossiness = 0.9f;
      // Needed where glass is a single sheet: the chute cover is one grid facing down, yet it has
      // to be seen from above too.
      m->doubleSided = true;
      return m;
    }
    case Look::Water:
      return Material::Make(Color(1, 1, 1, 0.85f), MaterialMode::Transparent,
                            TG::ToTexture(TG::Noise(128, 128, Color::Hex(0x1f6f9f), Color::Hex(0x3fa0cf), 6, 3, 13), "Water"));
    case Look::Cup: return Material::Make(Color::Hex(0x2b2b2b));
    case Look::Booster: {
      TG::Image img = TG::Stripes(128, 128, Color::Hex(0xffb000), Color::Hex(0xff5a00), 4, 90.0f, 3.0f);
      auto m = Material::Make(Color::White(), MaterialMode::Unlit, TG::ToTexture(img, "Booster"));
      return m;
    }
    case Look::Leaf:
      return Material::Make(Color::White(), MaterialMode::Opaque,
                            TG::ToTexture(TG::Noise(64, 64, Color::Hex(0x2f7a34), Color::Hex(0x5fa83e), 4, 3, 21), "Leaf"));
    case Look::Portal: {
      auto m = Material::Make(Color::Hex(0x8a4dff));
      m->emission = Color::Hex(0x4a1d9f);
      return m;
    }
  }
  // Each enumerator has its case above, so plain white only serves a value outside the enum, or a
  // new look added without a case.
  return Material::Make(Color::White());
}

}  // namespace

std::shared_ptr<qf::Material> LookMaterial(Look look) {
  // Looks are generated once per run and shared by every piece; only the felt's texture changes
  // (the level start puts the chosen course skin on it).
  static std::array<std::shared_ptr<qf::Material>, 16> made;
  // One lock covers both the lookup and the building, so two threads asking for the same look
  // cannot make it twice. MakeLook must not call LookMaterial, because the thread holding this
  // mutex cannot lock it again.
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  // The enum value is the index, so the array needs a slot for each look: 16 enumerators, the last
  // being Leaf at 15. Adding a look means growing the array as well, or the index runs past its
  // end.
  auto& slot = made[static_cast<size_t>(look)];
  if (!slot) slot = MakeLook(look);
  return slot;
}

qf::GameObject* AddEmpty(qf::Transform* parent, const std::string& name, const qf::Vector3& localPos,
                         const qf::Quaternion& localRot) {
  qf::GameObject* go = qf::GameObject::Create(name, parent);
  go->transform()->localPosition = localPos;
  go->transform()->localRotation = localRot;
  return go;
}

qf::GameObject* AddVisual(qf::Transform* parent, const std::string& name, qf::MeshData mesh, Look look) {
  qf::GameObject* go = AddEmpty(parent, name);
  // Set before the move below, which hands the data over to the shared mesh.
  mesh.name = name;
  go->AddComponent<qf::MeshFilter>()->SetMesh(std::make_shared<qf::MeshData>(std::move(mesh)));
  go->AddComponent<qf::MeshRenderer>()->materials = {LookMaterial(look)};
  return go;
}

qf::GameObject* AddSurface(qf::Transform* parent, const std::string& name, qf::MeshData mesh, Look look) {
  qf::GameObject* go = AddVisual(parent, name, std::move(mesh), look);
  // The parameter has been moved from by now, so the mesh is fetched back from the filter.
  // Rendering and collision then use the same mesh object.
  AddMeshCollider(go, go->GetComponent<qf::MeshFilter>()->mesh);
  return go;
}

void AddMeshCollider(qf::GameObject* go, std::shared_ptr<qf::MeshData> mesh) {
  auto* c = go->AddComponent<qf::MeshCollider>();
  c->sharedMesh = std::move(mesh);
}

// Reuses a body that is already on the object and adds one only if there is none. Gravity goes off
// because the transform is meant to drive the object.
void MakeKinematic(qf::GameObject* go) {
  auto* rb = go->GetComponent<qf::Rigidbody>();
  if (!rb) rb = go->AddComponent<qf::Rigidbody>();
  rb->SetKinematic(true);
  rb->useGravity = false;
}

// The size is the full extent, not half of it: the booster's box, 0.3 high and centred at 0.15,
// reaches from 0 to 0.3. A trigger detects the ball without stopping it.
void AddBox(qf::GameObject* go, const qf::Vector3& centre, const qf::Vector3& size, bool trigger) {
  auto* c = go->AddComponent<qf::BoxCollider>();
  c->center = centre;
  c->size = size;
  c->isTrigger = trigger;
}

void AddSphere(qf::GameObject* go, const qf::Vector3& centre, float radius, bool trigger) {
  auto* c = go->AddComponent<qf::SphereCollider>();
  c->center = centre;
  c->radius = radius;
  c->isTrigger = trigger;
}

}  // namespace game
