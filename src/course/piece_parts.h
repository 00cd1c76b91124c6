// Building blocks of the piece templates: shared looks (felt, brick, wood, paint, metal, glass,
// water) and the parts a piece is made of — a static surface (render mesh plus mesh collider, so it
// merges into the world collider), a decoration (render only), and moving parts (kinematic body,
// primitive colliders, so they push the ball and stay out of the world collider).
#pragma once

#include <memory>
#include <string>

#include "platform/core/core.h"

namespace qf {
class Material;
}

namespace game {

enum class Look { Felt, Brick, Wood, WoodDark, Stone, White, Metal, Red, Yellow, Blue, Glass, Water, Cup, Booster, Portal, Leaf };

// The shared material of a look (felt uses course skin 0 until the level start sets the skin).
std::shared_ptr<qf::Material> LookMaterial(Look look);

// A child holding a render mesh with the given look.
qf::GameObject* AddVisual(qf::Transform* parent, const std::string& name, qf::MeshData mesh, Look look);
// A static course surface: render mesh plus a mesh collider of the same mesh.
qf::GameObject* AddSurface(qf::Transform* parent, const std::string& name, qf::MeshData mesh, Look look);
// A mesh collider on an existing object (no render).
void AddMeshCollider(qf::GameObject* go, std::shared_ptr<qf::MeshData> mesh);
// Makes the object a kinematic body (moves with its transform and pushes dynamic bodies).
void MakeKinematic(qf::GameObject* go);
// Primitive colliders on an object (local centre and size).
void AddBox(qf::GameObject* go, const qf::Vector3& centre, const qf::Vector3& size, bool trigger = false);
void AddSphere(qf::GameObject* go, const qf::Vector3& centre, float radius, bool trigger = false);

// An empty child at a local position and rotation.
qf::GameObject* AddEmpty(qf::Transform* parent, const std::string& name, const qf::Vector3& localPos = {0, 0, 0},
                         const qf::Quaternion& localRot = {1, 0, 0, 0});

}  // namespace game
