// The physics module: rigid bodies, colliders, triggers, materials and scene queries on Bullet.
// Install a PhysicsWorld on the engine; see docs/architecture.md (Physics) for how each notion
// maps onto Bullet and how the defaults were tuned.
#pragma once

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/physics_facade.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
