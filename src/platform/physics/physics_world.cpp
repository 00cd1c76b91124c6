/*
 * Keeps a Bullet world in line with the live colliders and rigidbodies, and steps it. Register
 * only records a newcomer; Refresh later compares each collider with the proxy that stands for it
 * in Bullet and rebuilds what differs. Simulate refreshes, reads transforms, applies body
 * settings, runs the substeps while gathering contacts, writes transforms back, puts still bodies
 * to sleep and sends events last. Proxies and components point at each other, so DestroyProxy has
 * to cut the links before a proxy is freed. Ids from one rising counter put contact pairs in join
 * order.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/contact_callbacks.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_factory.h"

namespace qf {

using bullet::FromBt;
using bullet::MakeTransform;
using bullet::ToBt;

// ---------------------------------------------------------------- proxies and filter

bool BodyProxy::isDynamic() const { return kind == Kind::Body && rigidbody && !rigidbody->isKinematic(); }
// A static collider counts as kinematic once ReadTransforms has seen it move and set movedStatic.
bool BodyProxy::isKinematicLike() const {
  return (kind == Kind::Body && rigidbody && rigidbody->isKinematic()) || (kind == Kind::Static && movedStatic);
}

// Decides which pairs with overlapping boxes get contact tests. Parts of one rigidbody never meet,
// its own triggers included. A trigger pair needs a rigidbody on at least one side, and a solid
// pair needs a dynamic body. So two kinematic bodies make no pair, and neither do a static trigger
// and a static collider.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* a = BodyProxy::Of(static_cast<btCollisionObject*>(p0->m_clientObject));
  auto* b = BodyProxy::Of(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) && (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
  if (a == b) return false;
  // Looking up one direction is enough, because IgnoreLayerCollision changes both entries
  // together.
  if (!((*layers)[a->layer & 31] & (1u << (b->layer & 31)))) return false;
  if (a->rigidbody && a->rigidbody == b->rigidbody) return false;
  if (a->isTrigger() || b->isTrigger()) return a->rigidbody || b->rigidbody;
  return a->isDynamic() || b->isDynamic();
}

// Stops the body and puts it to sleep at once. Velocities and forces are cleared so that it does
// not resume its old motion when something wakes it.
void SleepBody(btRigidBody* body) {
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  body->clearForces();
  body->forceActivationState(ISLAND_SLEEPING);
  // Non-zero, so Bullet's own bookkeeping keeps it asleep until something wakes it.
  body->setDeactivationTime(btScalar(1e6));
}

// Gives t's pose along the ancestor's axes but in world-sized units, since a Bullet body carries
// no scale. The ancestor's own scale and those above it are therefore multiplied in at the end: a
// child at (1,0,0) under a body scaled by 2 comes out at (2,0,0). A non-null ancestor must be t
// itself or one of its parents, or the walk runs on to the root.
void RelativePose(const Transform* t, const Transform* ancestor, Vector3& pos, Quaternion& rot) {
  pos = Vector3(0.0f);
  rot = Quaternion(1, 0, 0, 0);
  for (; t && t != ancestor; t = t->parent()) {
    pos = t->localPosition + t->localRotation * (t->localScale * pos);
    rot = t->localRotation * rot;
  }
  if (ancestor) {
    Vector3 scale = ancestor->localScale;
    for (const Transform* a = ancestor->parent(); a; a = a->parent()) scale *= a->localScale;
    pos = scale * pos;
  }
}

// Folds the local pose through each parent up to the root: scale, rotate, then translate. Local
// (1,0,0) under a parent at (0,5,0) with scale 2 gives (2,5,0). Scales are multiplied axis by axis
// whatever the rotations between levels, so skew is not represented.
void ReadPose(const Transform* t, Vector3& pos, Quaternion& rot, Vector3* scale) {
  pos = t->localPosition;
  rot = t->localRotation;
  Vector3 sc = t->localScale;
  for (const Transform* p = t->parent(); p; p = p->parent()) {
    pos = p->localPosition + p->localRotation * (p->localScale * pos);
    rot = p->localRotation * rot;
    sc *= p->localScale;
  }
  if (scale) *scale = sc;
}

namespace {
Vector3 ScaleOf(const Transform* t) {
  Vector3 p, s;
  Quaternion q;
  ReadPose(t, p, q, &s);
  return s;
}
}  // namespace

// ---------------------------------------------------------------- Impl

PhysicsWorld::Impl::Impl(PhysicsWorld* o) : owner(o) {
  InstallBulletCallbacks();
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  // The world keeps plain pointers to the four parts above, so they have to exist first and
  // outlive it.
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  // All bits set: every layer meets every other until IgnoreLayerCollision clears some.
  layers.fill(0xffffffffu);
  filter.layers = &layers;
  world->getPairCache()->setOverlapFilterCallback(&filter);
  // Bullet then refreshes the boxes of active objects only, which is why ReadTransforms calls
  // updateSingleAabb for what it moves by hand.
  world->setForceUpdateAllAabbs(false);
  world->setGravity(btVector3(0, 0, 0));  // each body gets its own gravity (useGravity)
  SyncSolverSettings();
}

PhysicsWorld::Impl::~Impl() {
  while (!proxies.empty()) DestroyProxy(proxies.back().get());
  // Components may outlive the world, so their links are cleared once the proxies are gone. No
  // exit events are sent here.
  for (auto& [id, c] : colliders) {
    c->world_ = nullptr;
    c->proxy_ = nullptr;
  }
  for (auto& [id, rb] : rigidbodies) {
    rb->world_ = nullptr;
    rb->proxy_ = nullptr;
  }
}

// Runs at each step, because settings() hands out the values for direct writing; the limits are
// therefore applied here.
void PhysicsWorld::Impl::SyncSolverSettings() {
  const PhysicsSettings& s = owner->settings_;
  btContactSolverInfo& info = world->getSolverInfo();
  info.m_numIterations = std::clamp(s.solverIterations, 1, 255);
  info.m_restitutionVelocityThreshold = std::max(0.0f, s.bounceThreshold);
  info.m_splitImpulse = 1;
  // Bullet measures penetration as a negative distance, hence the sign: a setting of 0.02 becomes
  // -0.02, and overlaps deeper than that go to the separate position pass.
  info.m_splitImpulsePenetrationThreshold = -std::max(0.0f, s.splitImpulsePenetration);
  world->getDispatchInfo().m_allowedCcdPenetration = std::max(0.0f, s.ccdAllowedPenetration);
}

void PhysicsWorld::Impl::ReportProblem(const Collider* c, const std::string& problem) {
  // insert reports false for an id already present, so a collider logs one problem at most until
  // Unregister clears its entry.
  if (problem.empty() || !reportedProblems.insert(c->id_).second) return;
  Debug::LogError("Physics: collider on '" + c->gameObject()->name() + "': " + problem);
}

// Finds the nearest registered rigidbody on the collider's own object or above it. Null makes a
// solid collider static.
Rigidbody* PhysicsWorld::Impl::FindOwner(const Collider* c) const {
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    auto it = bodyOfObject.find(t->gameObject());
    if (it != bodyOfObject.end()) return it->second;
  }
  return nullptr;
}

// The full comparison of a collider with the child built for it. World position is left out on
// purpose: moving the whole object needs no rebuild, while a changed pose relative to the body
// does.
bool PhysicsWorld::Impl::ChildUpToDate(const BodyProxy& p, const Collider& c, Rigidbody* rbOwner) const {
  // child_ can be left over from an earlier proxy, so its range and the child's collider pointer
  // are checked before anything else is compared.
  if (c.child_ < 0 || c.child_ >= static_cast<int>(p.children.size())) return false;
  const ProxyChild& ch = p.children[c.child_];
  if (ch.collider != &c || ch.scale != ScaleOf(c.transform()) || !(ch.desc == c.shapeDesc())) return false;
  // A solid child takes the layer of its body's object; a static collider or a trigger takes its
  // own.
  const GameObject* layerObject = p.kind == BodyProxy::Kind::Body ? rbOwner->gameObject() : c.gameObject();
  if (p.layer != layerObject->layer()) return false;
  if (rbOwner) {
    Vector3 rp;
    Quaternion rr;
    RelativePose(c.transform(), rbOwner->transform(), rp, rr);
    if (rp != ch.relPosition || rr != ch.relRotation) return false;
  }
  return true;
}

// The settled colliders' checks: true when every one is still as built.
bool PhysicsWorld::Impl::RefreshSettled() {
  for (SettledCollider& s : settled) {
    Collider* c = s.collider;
    ProxyChild& ch = *s.child;
    // On false, some children may already be marked as checked; the full check that follows visits
    // them all again.
    if (c->isTrigger != s.trigger || !watch.Holds(ch.chain) || !c->ShapeStillIs(ch.desc)) return false;
    // ReadChangedPose looks for this mark before it skips reading a transform.
    ch.checkedPass = refreshPass;
    ch.material = MaterialValues::Of(c->sharedMaterial.get());
  }
  return true;
}

// Finds what changed since the last pass and rebuilds only that. Settled colliders get the
// cheapest look, those whose transforms and possible owners are unchanged get a shape check, and
// the rest are compared in full. Differences collect in dirtyColliders and dirtyBodies, whose
// proxies are then destroyed and built anew. Every step, SyncTransforms and the scene queries
// start with it.
void PhysicsWorld::Impl::Refresh() {
  ++refreshPass;
  if (owner->structureDirty_ || layersChanged) settledValid = false;
  // A collider or body that joined or left may have taken a watched transform with it.
  if (owner->structureDirty_) watch.Reset();
  else if (!watch.Scan(refreshPass)) settledValid = false;
  owner->structureDirty_ = false;
  std::vector<Collider*> dirtyColliders;
  // Settled colliders need only their own fields checked; when one of them changed (or they are
  // not settled), every collider gets the full check.
  const bool settledHold = settledValid && RefreshSettled();
  for (auto& [id, c] : colliders) {
    if (settledHold) break;
    BodyProxy* p = c->proxy_;
    // The child that stood for c when it was last found up to date, if its transforms and the
    // bodies that could own it have not changed since: then only the shape fields need a look.
    ProxyChild* same = nullptr;
    if (p && c->child_ >= 0 && c->child_ < static_cast<int>(p->children.size())) {
      // bodiesEpoch rises whenever a rigidbody joins or leaves, so an equal stamp together with an
      // unchanged chain means the owner found earlier still holds.
      ProxyChild& ch = p->children[c->child_];
      if (ch.collider == c && ch.stampedBodies == bodiesEpoch && watch.Holds(ch.chain)) same = &ch;
    }
    Rigidbody* rb = same ? same->stampedOwner : FindOwner(c);
    bool ok = p != nullptr;
    if (ok) {
      // The proxy's kind and body must fit what the collider is now. Switching isTrigger, or
      // gaining, losing or changing a body, fails here and leads to a rebuild.
      if (c->isTrigger) ok = p->kind == BodyProxy::Kind::Trigger && p->rigidbody == rb;
      else if (rb) ok = p->kind == BodyProxy::Kind::Body && p->rigidbody == rb;
      else ok = p->kind == BodyProxy::Kind::Static;
    }
    if (ok) {
      if (same) {
        ok = c->ShapeStillIs(same->desc);
        if (ok) same->checkedPass = refreshPass;
      } else {
        Rigidbody* body = c->isTrigger ? rb : (p->kind == BodyProxy::Kind::Body ? rb : nullptr);
        ok = ChildUpToDate(*p, *c, body);
        if (ok) {
          // A body child is checked relative to its body: where the body is does not matter.
          ProxyChild& ch = p->children[c->child_];
          // Records the transforms this result rests on, so later passes can take the shorter
          // check until one of them changes.
          watch.Take(ch.chain, c->transform(), body ? body->transform() : nullptr, refreshPass);
          ch.stampedOwner = rb;
          ch.stampedBodies = bodiesEpoch;
          ch.stampId = ++stampCount;
          ch.checkedPass = refreshPass;
        }
      }
    }
    if (ok) {
      // A changed material never needs a rebuild; the snapshot is simply taken again.
      p->children[c->child_].material = MaterialValues::Of(c->sharedMaterial.get());
      continue;
    }
    // Both the body the collider was built into and the one it belongs to now are queued, since
    // moving it from one to the other changes the shape of both.
    if (p && p->kind == BodyProxy::Kind::Body && p->rigidbody) dirtyBodies.insert(p->rigidbody->id_);
    if (!c->isTrigger && rb) dirtyBodies.insert(rb->id_);
    dirtyColliders.push_back(c);
  }
  for (auto& [id, rb] : rigidbodies) {
    BodyProxy* p = rb->proxy_;
    // builtMass is 0 exactly for a body built as kinematic. If that disagrees with the present
    // mode, a mesh child was built for the other mode and has to be made again.
    if (!p || rb->kindChanged_ || (p->layer != rb->gameObject()->layer()) ||
        (p->meshChild && (p->builtMass > 0.0f) == rb->isKinematic()))
      dirtyBodies.insert(id);
    rb->kindChanged_ = false;
  }
  if (layersChanged) {
    layersChanged = false;
    // Existing pairs were filtered with the old table: put every object back in afresh.
    for (auto& p : proxies) {
      RemoveFromWorld(p.get());
      AddToWorld(p.get());
    }
  }
  if (dirtyColliders.empty() && dirtyBodies.empty()) {
    if (!settledValid) {
      // Every collider was found up to date, each with a proxy and a chain taken in this pass.
      settled.clear();
      // These are raw pointers into the proxies' children, so DestroyProxy and the Build methods
      // reset settledValid before the list can be used again.
      for (auto& [id, c] : colliders) settled.push_back({c, &c->proxy_->children[c->child_], c->isTrigger});
      settledValid = true;
    }
    return;
  }
  std::unordered_map<const Collider*, Rigidbody*> owners;
  owners.reserve(colliders.size());
  // Owners are looked up once for all colliders, because BuildBody goes through every collider for
  // each body it builds.
  for (auto& [id, c] : colliders) owners.emplace(c, FindOwner(c));

  // Colliders that are part of a body are left to the next loop, which destroys the body they were
  // built into.
  for (Collider* c : dirtyColliders)
    if (c->proxy_ && c->proxy_->kind != BodyProxy::Kind::Body) DestroyProxy(c->proxy_);
  for (uint64_t id : dirtyBodies) {
    auto it = rigidbodies.find(id);
    if (it != rigidbodies.end() && it->second->proxy_) DestroyProxy(it->second->proxy_);
  }
  std::set<uint64_t> bodies;
  // The set is emptied before building, and its ascending ids mean bodies are built in the order
  // they joined.
  bodies.swap(dirtyBodies);
  for (uint64_t id : bodies) {
    auto it = rigidbodies.find(id);
    if (it != rigidbodies.end()) BuildBody(it->second, owners);
  }
  for (Collider* c : dirtyColliders) {
    // BuildBody has already linked the solid colliders that have a body. What remains are triggers
    // and static colliders.
    if (c->proxy_) continue;
    Rigidbody* rb = owners[c];
    if (c->isTrigger) BuildTrigger(c, rb);
    else if (!rb) BuildStatic(c);
  }
}

// Lists the proxies that need work in each substep; static colliders that never moved are left
// out. The list is rebuilt only after movingDirty is set, so any change to the proxies or to
// movedStatic has to set it, as AddToWorld and DestroyProxy do.
const std::vector<BodyProxy*>& PhysicsWorld::Impl::Moving() {
  if (movingDirty) {
    movingDirty = false;
    moving.clear();
    for (auto& p : proxies)
      if (p->kind == BodyProxy::Kind::Body || p->movedStatic || (p->kind == BodyProxy::Kind::Trigger && p->rigidbody))
        moving.push_back(p.get());
  }
  return moving;
}

void PhysicsWorld::Impl::AddToWorld(BodyProxy* p) {
  movingDirty = true;
  if (p->inWorld) return;
  if (btRigidBody* b = p->body()) {
    int state = b->getActivationState();
    world->addRigidBody(b, 1, -1);
    // Bullet puts static bodies to sleep as it adds them. Bodies and moved statics get their
    // earlier state back, so taking one out and adding it again neither wakes it nor sends it to
    // sleep.
    if (p->kind == BodyProxy::Kind::Body || p->movedStatic) b->forceActivationState(state);
  } else {
    world->addCollisionObject(p->object.get(), 1, -1);
  }
  p->inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyProxy* p) {
  if (!p->inWorld) return;
  if (btRigidBody* b = p->body()) world->removeRigidBody(b);
  else world->removeCollisionObject(p->object.get());
  p->inWorld = false;
}

// Frees a proxy after cutting every link to it; p is invalid afterwards. The body's velocities and
// sleep state are first saved in the Rigidbody, from which BuildBody restores them, so a rebuild
// does not stop a moving body.
void PhysicsWorld::Impl::DestroyProxy(BodyProxy* p) {
  movingDirty = true;
  settledValid = false;
  if (p->kind == BodyProxy::Kind::Body && p->rigidbody && p->rigidbody->proxy_ == p) {
    Rigidbody* rb = p->rigidbody;
    btRigidBody* b = p->body();
    rb->velocity_ = FromBt(b->getLinearVelocity());
    rb->angularVelocity_ = FromBt(b->getAngularVelocity());
    rb->sleeping_ = b->getActivationState() == ISLAND_SLEEPING;
    rb->proxy_ = nullptr;
  }
  for (ProxyChild& ch : p->children)
    if (ch.collider && ch.collider->proxy_ == p) ch.collider->proxy_ = nullptr;
  // The object has to leave the Bullet world before erase frees it.
  RemoveFromWorld(p);
  auto it = std::find_if(proxies.begin(), proxies.end(), [p](auto& u) { return u.get() == p; });
  if (it != proxies.end()) proxies.erase(it);
}

// Builds one Bullet body from all solid colliders that rb owns. Each adds one entry to children
// and one to parts at the same index, so the child index Bullet reports for a compound leads back
// to the collider.
void PhysicsWorld::Impl::BuildBody(Rigidbody* rb, const std::unordered_map<const Collider*, Rigidbody*>& owners) {
  settledValid = false;
  auto proxy = std::make_unique<BodyProxy>();
  BodyProxy* p = proxy.get();
  p->kind = BodyProxy::Kind::Body;
  p->world = owner;
  p->rigidbody = rb;
  p->layer = rb->gameObject()->layer();
  const bool moving = !rb->isKinematic();

  struct Part {
    btCollisionShape* shape;
    btTransform local;
  };
  std::vector<Part> parts;
  for (auto& [id, c] : colliders) {
    if (c->isTrigger) continue;
    auto it = owners.find(c);
    if (it == owners.end() || it->second != rb) continue;
    ProxyChild ch;
    ch.collider = c;
    ch.desc = c->shapeDesc();
    ch.scale = ScaleOf(c->transform());
    ch.material = MaterialValues::Of(c->sharedMaterial.get());
    RelativePose(c->transform(), rb->transform(), ch.relPosition, ch.relRotation);
    BuiltShape built = BuildColliderShape(ch.desc, ch.scale, moving, cookCache);
    ReportProblem(c, built.problem);
    ch.rollRadius = built.rollRadius;
    ch.innerRadius = built.innerRadius;
    btCollisionShape* shape = built.shape;
    if (built.owned) p->shapes.push_back(std::move(built.owned));
    if (built.mesh) p->meshes.push_back(built.mesh);
    if (!shape) {
      // A collider without a usable shape still takes a slot. Skipping it would leave it with no
      // proxy, and Refresh would find it dirty and rebuild the body on every pass.
      p->shapes.push_back(std::make_unique<btEmptyShape>());
      shape = p->shapes.back().get();
    }
    Quaternion q = glm::normalize(ch.relRotation);
    // The shape's offset is in the collider's axes, so it is turned before it is added: (1,0,0)
    // under a quarter turn about Y lands at (0,0,-1).
    parts.push_back({shape, MakeTransform(ch.relPosition + q * built.offset, q)});
    c->child_ = static_cast<int>(p->children.size());
    c->proxy_ = p;
    p->meshChild = p->meshChild || ch.desc.type == ColliderShapeType::Mesh;
    p->children.push_back(ch);
  }

  // Inertia for a mass of 1. This value stays when the shape is concave or empty, for which none
  // is calculated.
  btVector3 inertia(0.1f, 0.1f, 0.1f);
  bool concave = false;
  if (parts.empty()) {
    p->shapes.push_back(std::make_unique<btEmptyShape>());
    p->shape = p->shapes.back().get();
    p->innerRadius = 0.5f;
  } else if (parts.size() == 1 && parts[0].local == btTransform::getIdentity()) {
    // A single part exactly at the body's origin is used directly; anything else needs a compound
    // to carry the offsets.
    p->shape = parts[0].shape;
    concave = p->shape->isConcave();
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    for (auto& part : parts) {
      compound->addChildShape(part.local, part.shape);
      concave = concave || part.shape->isConcave();
    }
    p->compound = true;
    p->shape = compound.get();
    p->shapes.push_back(std::move(compound));
  }
  if (!parts.empty()) {
    p->innerRadius = 1e30f;
    // The smallest inner radius wins, so the thinnest part decides when ApplyBodySettings' swept
    // detection sets in.
    for (auto& ch : p->children) p->innerRadius = std::min(p->innerRadius, ch.innerRadius);
    // Calculated for mass 1 so that ApplyBodySettings can scale it to a new mass without going
    // back to the shape.
    if (!concave && p->shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE) p->shape->calculateLocalInertia(1.0f, inertia);
  }
  p->localInertia = inertia;

  float mass = rb->mass;
  // Zero, negative and non-finite masses count as 1. A builtMass of 0 is kept for kinematic
  // bodies.
  if (!std::isfinite(mass) || mass <= 0.0f) mass = 1.0f;
  p->builtMass = moving ? mass : 0.0f;
  btRigidBody::btRigidBodyConstructionInfo info(p->builtMass, nullptr, p->shape, inertia * p->builtMass);
  info.m_friction = 0.6f;
  info.m_linearDamping = 0.0f;
  info.m_angularDamping = 0.0f;
  auto body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(p);
  // Without this flag Bullet would give a dynamic body the world's gravity as it is added;
  // ApplyBodySettings sets gravity body by body.
  body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  // Bullet marks any body of mass 0 as static, so a kinematic one has to lose that flag before it
  // takes its own.
  flags &= ~btCollisionObject::CF_STATIC_OBJECT;
  if (!moving) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body->setCollisionFlags(flags);
  ReadPose(rb->transform(), p->position, p->rotation, nullptr);
  btTransform pose = MakeTransform(p->position, p->rotation);
  body->setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from the change between this transform and the
  // world transform. Starting them equal avoids a false velocity in the first substep.
  body->setInterpolationWorldTransform(pose);
  p->kinematicFrom = p->kinematicTo = pose;
  // Stored as read back from Bullet, so that the exact comparison in WriteTransforms is not upset
  // by rounding in the conversion.
  p->bodyPosition = FromBt(pose.getOrigin());
  p->bodyRotation = FromBt(pose.getRotation());
  if (moving) {
    body->setLinearVelocity(ToBt(rb->velocity_));
    body->setAngularVelocity(ToBt(rb->angularVelocity_));
    body->setInterpolationLinearVelocity(ToBt(rb->velocity_));
    body->setInterpolationAngularVelocity(ToBt(rb->angularVelocity_));
  }
  p->object = std::move(body);
  rb->proxy_ = p;
  proxies.push_back(std::move(proxy));
  AddToWorld(p);
  btRigidBody* b = p->body();
  // Bullet works out no velocity for a sleeping kinematic body, so this one is kept from sleeping.
  // A dynamic body takes up the sleep state it had before a rebuild.
  if (!moving) b->forceActivationState(DISABLE_DEACTIVATION);
  else if (rb->sleeping_) SleepBody(b);
  else b->activate(true);
}

// Builds c's shape as p's one child (an empty shape when none can be made) and links c to p.
// Only solid colliders carry the radii the rolling-contact fix and CCD read.
void PhysicsWorld::Impl::AttachSingleShape(BodyProxy* p, Collider* c, ProxyChild ch, bool contactRadii) {
  BuiltShape built = BuildColliderShape(ch.desc, ch.scale, false, cookCache);
  ReportProblem(c, built.problem);
  if (contactRadii) {
    ch.rollRadius = built.rollRadius;
    ch.innerRadius = built.innerRadius;
  }
  p->shape = built.shape;
  if (built.owned) p->shapes.push_back(std::move(built.owned));
  if (built.mesh) p->meshes.push_back(built.mesh);
  if (!p->shape) {
    p->shapes.push_back(std::make_unique<btEmptyShape>());
    p->shape = p->shapes.back().get();
  }
  // With no compound to hold it, the offset is kept here and multiplied on the right of the pose,
  // in the collider's own axes.
  p->shapeOffset = btTransform(btQuaternion::getIdentity(), ToBt(built.offset));
  c->child_ = 0;
  c->proxy_ = p;
  p->children.push_back(ch);
}

void PhysicsWorld::Impl::BuildStatic(Collider* c) {
  settledValid = false;
  auto proxy = std::make_unique<BodyProxy>();
  BodyProxy* p = proxy.get();
  p->kind = BodyProxy::Kind::Static;
  p->world = owner;
  p->layer = c->gameObject()->layer();
  ProxyChild ch;
  ch.collider = c;
  ch.desc = c->shapeDesc();
  ch.scale = ScaleOf(c->transform());
  ch.material = MaterialValues::Of(c->sharedMaterial.get());
  AttachSingleShape(p, c, ch, true);

  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, p->shape, btVector3(0, 0, 0));
  auto body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(p);
  body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  ReadPose(c->transform(), p->position, p->rotation, nullptr);
  // position and rotation keep the Transform's pose without the offset, so ReadChangedPose can
  // compare them with the Transform directly. Only the Bullet object gets the offset.
  btTransform pose = MakeTransform(p->position, p->rotation) * p->shapeOffset;
  body->setWorldTransform(pose);
  body->setInterpolationWorldTransform(pose);
  p->kinematicFrom = p->kinematicTo = pose;
  p->object = std::move(body);
  proxies.push_back(std::move(proxy));
  AddToWorld(p);
}

// Works out where a trigger belongs now. On a body it follows the Bullet pose rather than the
// Transform, so it keeps up within a step: body at (0,1,0), relative position (2,0,0), no rotation
// or offset, gives (2,1,0). If the body has no proxy its Transform is used, and a trigger without
// a body uses the pose last read.
btTransform PhysicsWorld::Impl::TriggerPose(const BodyProxy& p) const {
  const ProxyChild& ch = p.children[0];
  if (p.rigidbody) {
    btTransform base;
    if (BodyProxy* bp = p.rigidbody->proxy_) base = bp->object->getWorldTransform();
    else {
      Vector3 pos;
      Quaternion rot;
      ReadPose(p.rigidbody->transform(), pos, rot, nullptr);
      base = MakeTransform(pos, rot);
    }
    return base * MakeTransform(ch.relPosition, ch.relRotation) * p.shapeOffset;
  }
  return MakeTransform(p.position, p.rotation) * p.shapeOffset;
}

void PhysicsWorld::Impl::BuildTrigger(Collider* c, Rigidbody* rb) {
  settledValid = false;
  auto proxy = std::make_unique<BodyProxy>();
  BodyProxy* p = proxy.get();
  p->kind = BodyProxy::Kind::Trigger;
  p->world = owner;
  p->rigidbody = rb;
  p->layer = c->gameObject()->layer();
  ProxyChild ch;
  ch.collider = c;
  ch.desc = c->shapeDesc();
  ch.scale = ScaleOf(c->transform());
  ch.material = MaterialValues::Of(c->sharedMaterial.get());
  if (rb) RelativePose(c->transform(), rb->transform(), ch.relPosition, ch.relRotation);
  AttachSingleShape(p, c, ch, false);
  ReadPose(c->transform(), p->position, p->rotation, nullptr);

  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(p->shape);
  object->setUserPointer(p);
  // Bullet still finds contacts for such an object, but the solver does not push anything because
  // of them.
  object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  p->object = std::move(object);
  // TriggerPose reads the child, the shape offset and the pose, so this has to follow the lines
  // that fill them.
  p->object->setWorldTransform(TriggerPose(*p));
  p->object->forceActivationState(ACTIVE_TAG);
  proxies.push_back(std::move(proxy));
  AddToWorld(p);
}

// ---------------------------------------------------------------- stepping

bool PhysicsWorld::Impl::ReadChangedPose(BodyProxy& p, const Transform* t) {
  const ProxyChild& ch = p.children[0];
  const bool asStamped = ch.checkedPass == refreshPass && ch.collider && ch.collider->transform() == t;
  // If Refresh checked this child in the current pass and its pose was read under the same stamp,
  // the walk up the parents can be skipped.
  if (asStamped && PoseAsRead(p)) return false;
  Vector3 pos;
  Quaternion rot;
  ReadPose(t, pos, rot, nullptr);
  // A NaN pose never compares equal, so it is read (and counted as moved) every time.
  p.poseStampId = asStamped && pos == pos && rot == rot ? ch.stampId : 0;
  if (pos == p.position && rot == p.rotation) return false;
  p.position = pos;
  p.rotation = rot;
  return true;
}

// Carries Transform changes into Bullet. In a step, kinematic bodies and moved static colliders
// get a start and an end pose, which SubstepPoses blends so that they push what they meet. With
// teleportOnly, as SyncTransforms calls it, everything jumps straight to its place.
void PhysicsWorld::Impl::ReadTransforms(bool teleportOnly) {
  const float teleport = owner->settings_.kinematicTeleportDistance;
  for (auto& up : proxies) {
    BodyProxy* p = up.get();
    switch (p->kind) {
      case BodyProxy::Kind::Static: {
        // Never moved and as last read: nothing to do (its kinematic fields count once it moves).
        if (!p->movedStatic && PoseAsRead(*p)) break;
        Transform* t = p->children[0].collider->transform();
        btTransform current = p->object->getWorldTransform();
        // Set to rest first, so that a collider which moved last step and now stays put does not
        // repeat that motion.
        p->kinematicFrom = p->kinematicTo = current;
        p->kinematicMoving = false;
        if (!ReadChangedPose(*p, t)) break;
        btTransform to = MakeTransform(p->position, p->rotation) * p->shapeOffset;
        if (!p->movedStatic && !teleportOnly) {
          // From now on it moves like a kinematic body, so it pushes what it meets.
          p->movedStatic = true;
          // Bullet sorts bodies into static and non-static as they are added, so the flags are
          // changed while the body is out of the world.
          RemoveFromWorld(p);
          btRigidBody* b = p->body();
          b->setCollisionFlags((b->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
          b->forceActivationState(DISABLE_DEACTIVATION);
          AddToWorld(p);
        }
        // A jump starts where it ends, so nothing is swept or pushed. With the default limit of 2,
        // a move of 3 units in one step jumps, while one of 1.5 is spread over the substeps.
        if (teleportOnly || !p->movedStatic || (to.getOrigin() - current.getOrigin()).length() > teleport) {
          p->object->setWorldTransform(to);
          p->object->setInterpolationWorldTransform(to);
          world->updateSingleAabb(p->object.get());
          p->kinematicFrom = to;
        }
        p->kinematicTo = to;
        p->kinematicMoving = true;
        break;
      }
      case BodyProxy::Kind::Body: {
        Rigidbody* rb = p->rigidbody;
        btRigidBody* b = p->body();
        Transform* t = rb->transform();
        Vector3 pos;
        Quaternion rot;
        ReadPose(t, pos, rot, nullptr);
        if (rb->isKinematic()) {
          // A requested move overrides the Transform. The flags stay set until WriteTransforms has
          // copied the result back.
          Vector3 targetPos = rb->hasMovePosition_ ? rb->movePosition_ : pos;
          Quaternion targetRot = rb->hasMoveRotation_ ? rb->moveRotation_ : rot;
          btTransform current = b->getWorldTransform();
          btTransform to = MakeTransform(targetPos, targetRot);
          p->kinematicFrom = current;
          p->kinematicTo = to;
          p->kinematicMoving = !(to == current);
          if (teleportOnly || (to.getOrigin() - current.getOrigin()).length() > teleport) {
            b->setWorldTransform(to);
            b->setInterpolationWorldTransform(to);
            world->updateSingleAabb(b);
            p->kinematicFrom = to;
          }
          if (teleportOnly) {
            p->position = pos;
            p->rotation = rot;
          }
        } else {
          // p->position and p->rotation hold the pose last exchanged with the Transform, so any
          // difference means that something else moved it. The body then jumps there and keeps its
          // velocity.
          bool moved = pos != p->position || rot != p->rotation;
          if (rb->hasMovePosition_) pos = rb->movePosition_, moved = true;
          if (rb->hasMoveRotation_) rot = rb->moveRotation_, moved = true;
          rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
          if (moved) {
            btTransform to = MakeTransform(pos, rot);
            b->setWorldTransform(to);
            b->setInterpolationWorldTransform(to);
            b->activate(true);
            world->updateSingleAabb(b);
            // Recorded as Bullet's present pose, so WriteTransforms does not take the jump for
            // simulated motion.
            p->bodyPosition = FromBt(to.getOrigin());
            p->bodyRotation = FromBt(to.getRotation());
            Vector3 tp;
            Quaternion tq;
            ReadPose(t, tp, tq, nullptr);
            if (pos != tp) t->SetPosition(pos);
            if (rot != tq) t->SetRotation(rot);
            // Read back after writing, because going through the parents can change the last bits,
            // and next step's exact comparison would see that as a new move.
            ReadPose(t, p->position, p->rotation, nullptr);
          }
        }
        break;
      }
      case BodyProxy::Kind::Trigger: {
        // A trigger on a body is placed every time, since the body may have moved; a free one only
        // when its own pose changed.
        if (!p->rigidbody && !ReadChangedPose(*p, p->children[0].collider->transform())) break;
        p->object->setWorldTransform(TriggerPose(*p));
        world->updateSingleAabb(p->object.get());
        break;
      }
    }
  }
}

// Copies the public fields of each dynamic body into Bullet once per step, so they can be written
// at any time without notice. dt is the whole step, so drag acts once per step and not per
// substep.
void PhysicsWorld::Impl::ApplyBodySettings(float dt) {
  const PhysicsSettings& s = owner->settings_;
  for (BodyProxy* p : Moving()) {
    if (!p->isDynamic()) continue;
    Rigidbody* rb = p->rigidbody;
    btRigidBody* b = p->body();
    float mass = std::isfinite(rb->mass) && rb->mass > 0.0f ? rb->mass : 1.0f;
    if (mass != p->builtMass) {
      // For a fixed shape inertia grows in line with mass, so scaling the unit inertia is enough
      // and the shape stays.
      b->setMassProps(mass, p->localInertia * mass);
      b->updateInertiaTensor();
      p->builtMass = mass;
    }
    b->setGravity(rb->useGravity ? ToBt(s.gravity) : btVector3(0, 0, 0));
    unsigned k = rb->constraints;
    // A factor of 0 cancels forces and impulses along that axis: kFreezePositionY gives (1, 0, 1).
    b->setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
    b->setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
    b->setSleepingThresholds(s.sleepLinearThreshold, s.sleepAngularThreshold);
    if (rb->collisionDetectionMode != CollisionDetectionMode::Discrete && p->innerRadius > 0.0f) {
      // With the defaults, an inner radius of 0.1 sweeps a sphere of radius 0.09 once the body
      // moves over 0.05 units in a substep, which is 12.5 units per second at 1/250 s.
      b->setCcdMotionThreshold(s.ccdMotionFactor * p->innerRadius);
      b->setCcdSweptSphereRadius(s.ccdSweptSphereFactor * p->innerRadius);
    } else {
      // Zero turns the sweep off.
      b->setCcdMotionThreshold(0.0f);
    }
    if (b->getActivationState() == ISLAND_SLEEPING) continue;
    // Floored at 0 so that strong drag stops the body instead of reversing it. At dt 0.02 a drag
    // of 5 keeps 90 % of the speed; a drag of 60 would give -0.2 and is cut to 0.
    if (rb->drag > 0.0f && std::isfinite(rb->drag))
      b->setLinearVelocity(b->getLinearVelocity() * std::max(0.0f, 1.0f - rb->drag * dt));
    if (rb->angularDrag > 0.0f && std::isfinite(rb->angularDrag))
      b->setAngularVelocity(b->getAngularVelocity() * std::max(0.0f, 1.0f - rb->angularDrag * dt));
  }
}

void PhysicsWorld::Impl::SubstepPoses(int i, int n) {
  // Runs from 1/n to 1, so the last substep lands on the target: 0.2, 0.4, 0.6, 0.8, 1 for five.
  const btScalar f = btScalar(i + 1) / btScalar(n);
  for (BodyProxy* p : Moving()) {
    if (p->isKinematicLike()) {
      if (!p->kinematicMoving) {
        p->object->setWorldTransform(p->kinematicTo);
        continue;
      }
      btTransform t;
      t.setOrigin(p->kinematicFrom.getOrigin().lerp(p->kinematicTo.getOrigin(), f));
      t.setRotation(p->kinematicFrom.getRotation().slerp(p->kinematicTo.getRotation(), f));
      p->object->setWorldTransform(t);
    } else if (p->kind == BodyProxy::Kind::Trigger && p->rigidbody) {
      // A dynamic body has not been stepped yet at this point, so its trigger trails it by a
      // substep until WriteTransforms places it once more.
      p->object->setWorldTransform(TriggerPose(*p));
    }
  }
}

void PhysicsWorld::Impl::BeforeSubstep(float sub) {
  // Trigger pairs keep only this substep's points: a stale point on a face the ball has since
  // passed would otherwise still read as overlapping after the ball has left the volume.
  const int n = dispatcher->getNumManifolds();
  for (int m = 0; m < n; ++m) {
    btPersistentManifold* man = dispatcher->getManifoldByIndexInternal(m);
    if (!man->getBody0()->hasContactResponse() || !man->getBody1()->hasContactResponse()) man->clearManifold();
  }
  for (BodyProxy* p : Moving()) {
    p->realTouch = false;
    if (!p->isDynamic()) continue;
    Rigidbody* rb = p->rigidbody;
    btRigidBody* b = p->body();
    // Multiplying by mass turns an acceleration into a force. Bullet clears applied forces after
    // each stepSimulation call, so they are applied again in every substep, and Simulate empties
    // the accumulators after the last one.
    btVector3 force = ToBt(rb->force_ + rb->acceleration_ * p->builtMass);
    btVector3 torque = ToBt(rb->torque_);
    if (!force.isZero() || !torque.isZero() || rb->angularAcceleration_ != Vector3(0.0f)) {
      b->activate(true);
      b->applyCentralForce(force);
      b->applyTorque(torque);
      // Angular acceleration ignores inertia, so it goes straight into the velocity, with frozen
      // axes masked out. 10 rad/s² over five substeps of 0.004 s adds 0.04 each time, 0.2 in all.
      b->setAngularVelocity(b->getAngularVelocity() + ToBt(rb->angularAcceleration_) * sub * b->getAngularFactor());
    }
    // Kept from before the solver runs. CollectContacts needs the approach velocity, which the
    // solver will have changed by then, and AfterSubstep uses the other two to undo a needless
    // waking.
    p->preVelocity = b->getLinearVelocity();
    p->prePose = b->getWorldTransform();
    p->preSleeping = b->getActivationState() == ISLAND_SLEEPING;
  }
}

void PhysicsWorld::Impl::AfterSubstep(int i) {
  for (BodyProxy* p : Moving()) {
    if (p->isKinematicLike()) {
      // Bullet has only now derived this velocity from the pose change, so it is read after the
      // substep and before CollectContacts uses it.
      p->preVelocity = p->body()->getLinearVelocity();
    } else if (p->isDynamic()) {
      btRigidBody* b = p->body();
      float maxW = p->rigidbody->maxAngularVelocity;
      btVector3 w = b->getAngularVelocity();
      // Shortens the spin and keeps its axis: (0,14,0) with a limit of 7 becomes (0,7,0). A
      // negative or non-finite limit means none.
      if (std::isfinite(maxW) && maxW >= 0.0f && w.length2() > maxW * maxW) b->setAngularVelocity(w * (maxW / w.length()));
    }
  }
  // Has to come before the next loop, which depends on the realTouch marks set in here.
  CollectContacts(i);
  // Bullet wakes a sleeping body whenever a moving body's box overlaps its own; keep it asleep
  // unless something really touched it, so a ball resting beside a spinning rotor stays at rest.
  for (BodyProxy* p : Moving()) {
    if (!p->isDynamic() || !p->preSleeping || p->realTouch) continue;
    btRigidBody* b = p->body();
    if (b->getActivationState() == ISLAND_SLEEPING) continue;
    b->setWorldTransform(p->prePose);
    b->setInterpolationWorldTransform(p->prePose);
    SleepBody(b);
  }
}

// Turns this substep's contact points into pair records. Over a step, a solid pair's impulse adds
// up across substeps, while its contact list holds only the latest touching substep. For a trigger
// pair just the fact of touching is kept.
void PhysicsWorld::Impl::CollectContacts(int substep) {
  const float offset = owner->settings_.contactOffset;
  const int n = dispatcher->getNumManifolds();
  for (int m = 0; m < n; ++m) {
    btPersistentManifold* man = dispatcher->getManifoldByIndexInternal(m);
    const int points = man->getNumContacts();
    if (points == 0) continue;
    BodyProxy* p0 = BodyProxy::Of(man->getBody0());
    BodyProxy* p1 = BodyProxy::Of(man->getBody1());
    if (!p0 || !p1) continue;
    const bool trigger = p0->isTrigger() || p1->isTrigger();
    if (!trigger && !p0->isDynamic() && !p1->isDynamic()) continue;
    const bool active = man->getBody0()->isActive() || man->getBody1()->isActive();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& cp = man->getContactPoint(j);
      const float dist = cp.getDistance();
      // A sleeping pair still holds the impulse of its last solve; counting it would report a push
      // that did not happen.
      const float impulse = active ? cp.getAppliedImpulse() : 0.0f;
      // Triggers need a real overlap. Solid colliders also count across a small gap, or a wider
      // one if the solver pushed. With an offset of 0.001, a point 0.003 away counts only if it
      // has an impulse.
      if (trigger ? !(dist < 0.0f) : !(dist <= offset || impulse > 0.0f)) continue;
      Collider* c0 = p0->ColliderAt(cp.m_index0);
      Collider* c1 = p1->ColliderAt(cp.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (!trigger) {
        // Only a moving partner makes a touch real: a kinematic one with some velocity, or a
        // dynamic one that was awake before the substep. Resting against something still therefore
        // does not keep a sleeper awake.
        auto moving = [](const BodyProxy* q) {
          const btRigidBody* b = q->body();
          return b && (q->isKinematicLike() ? !(b->getLinearVelocity().isZero() && b->getAngularVelocity().isZero())
                                            : (q->isDynamic() && !q->preSleeping));
        };
        if (moving(p1)) p0->realTouch = true;
        if (moving(p0)) p1->realTouch = true;
      }
      // Bullet may hold a pair in either order. Putting the lower id first gives it one key and a
      // fixed a and b: ids 7 and 3 become (3,7).
      const bool swap = c1->id_ < c0->id_;
      PairTracker::Key key = swap ? PairTracker::Key{c1->id_, c0->id_} : PairTracker::Key{c0->id_, c1->id_};
      bool fresh = false;
      PairRecord& rec = pairs.Touch(key, fresh);
      BodyProxy* pa = swap ? p1 : p0;
      BodyProxy* pb = swap ? p0 : p1;
      if (fresh) {
        rec.a = swap ? c1 : c0;
        rec.b = swap ? c0 : c1;
        rec.trigger = trigger;
        // preVelocity is written only for bodies and moved statics, so triggers and unmoved
        // statics count as standing still.
        auto vel = [](const BodyProxy* q) { return q->kind == BodyProxy::Kind::Trigger || (q->kind == BodyProxy::Kind::Static && !q->movedStatic) ? btVector3(0, 0, 0) : q->preVelocity; };
        rec.relativeVelocity = FromBt(vel(pb) - vel(pa));
      }
      if (trigger) continue;
      // The first point of a later substep drops the older points, but the summed impulse stays.
      if (rec.lastSubstep != substep) {
        rec.lastSubstep = substep;
        rec.contacts.clear();
      }
      // m_normalWorldOnB points from object 1 toward object 0.
      btVector3 towardA = swap ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
      // Only the normal impulse is counted, not friction. The sum is what a receives;
      // MakeCollision negates it for b.
      rec.impulseOnA += FromBt(towardA * impulse);
      ContactPoint pt;
      pt.point = FromBt(cp.getPositionWorldOnB());
      pt.normal = FromBt(towardA);
      pt.separation = dist;
      pt.thisCollider = rec.a;
      pt.otherCollider = rec.b;
      rec.contacts.push_back(pt);
    }
  }
}

void PhysicsWorld::Impl::WriteTransforms() {
  for (BodyProxy* p : Moving()) {
    if (p->kind == BodyProxy::Kind::Trigger && p->rigidbody) {
      p->object->setWorldTransform(TriggerPose(*p));  // catch up with the body's last substep
      continue;
    }
    if (p->kind != BodyProxy::Kind::Body) continue;
    Rigidbody* rb = p->rigidbody;
    Transform* t = rb->transform();
    if (rb->isKinematic()) {
      // For a kinematic body the Transform is normally the source, so it is written only where a
      // move was requested.
      if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
        const btTransform& w = p->body()->getWorldTransform();
        if (rb->hasMovePosition_) t->SetPosition(FromBt(w.getOrigin()));
        if (rb->hasMoveRotation_) t->SetRotation(FromBt(w.getRotation()));
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
      }
      ReadPose(t, p->position, p->rotation, nullptr);
      continue;
    }
    btRigidBody* b = p->body();
    const btTransform& w = b->getWorldTransform();
    Vector3 pos = FromBt(w.getOrigin());
    Quaternion rot = FromBt(w.getRotation());
    // An exact match with the pose last taken from Bullet leaves the Transform untouched, so
    // resting bodies cause no transform changes.
    if (pos == p->bodyPosition && rot == p->bodyRotation) continue;  // did not move
    p->bodyPosition = pos;
    p->bodyRotation = rot;
    t->SetPosition(pos);
    t->SetRotation(rot);
    // Read back rather than copied, since the trip through the parents can round and
    // ReadTransforms compares exactly.
    ReadPose(t, p->position, p->rotation, nullptr);
  }
}

void PhysicsWorld::Impl::AutoSleep(float dt) {
  const PhysicsSettings& s = owner->settings_;
  for (BodyProxy* p : Moving()) {
    if (!p->isDynamic()) continue;
    Rigidbody* rb = p->rigidbody;
    btRigidBody* b = p->body();
    if (b->getActivationState() == ISLAND_SLEEPING) {
      rb->stillTime_ = 0.0f;
      continue;
    }
    bool still = b->getLinearVelocity().length() < s.sleepLinearThreshold &&
                 b->getAngularVelocity().length() < s.sleepAngularThreshold;
    // The time must be unbroken: one step at or above either limit starts it again from zero. With
    // the defaults and steps of 0.02 s, sleep comes after about 25 still steps.
    rb->stillTime_ = still ? rb->stillTime_ + dt : 0.0f;
    if (still && rb->stillTime_ >= s.sleepTime) {
      SleepBody(b);
      rb->stillTime_ = 0.0f;
    }
  }
}

// ---------------------------------------------------------------- events

namespace {

// Objects that hear about a collider: its own and, when it is a child of its body, the body's.
void Receivers(Collider* c, GameObject* out[2]) {
  out[0] = c->gameObject();
  Rigidbody* rb = c->attachedRigidbody();
  // Null when both are the same object, so its components are not told twice.
  out[1] = rb && rb->gameObject() != out[0] ? rb->gameObject() : nullptr;
}

// Calls fn for each component, from a copy of the list because a callback may change the object's
// own. An inactive object hears nothing.
template <class Fn>
void ForEachComponent(GameObject* go, bool skipDestroying, Fn&& fn) {
  if (!go || !go->activeInHierarchy() || (skipDestroying && go->isDestroying())) return;
  std::vector<Component*> list;
  list.reserve(go->components().size());
  for (auto& c : go->components()) list.push_back(c.get());
  for (Component* c : list) {
    if (!go->activeInHierarchy()) return;  // deactivated by an earlier callback
    fn(c);
  }
}

// Describes the touch as one side sees it. Records are kept from a's point of view, so for b the
// velocity, impulse and normals change sign and the two colliders in each point trade places.
Collision MakeCollision(const PairRecord& rec, bool forA) {
  Collision col;
  Collider* other = forA ? rec.b : rec.a;
  col.collider = other;
  col.rigidbody = other->attachedRigidbody();
  col.relativeVelocity = forA ? rec.relativeVelocity : -rec.relativeVelocity;
  col.impulse = forA ? rec.impulseOnA : -rec.impulseOnA;
  col.contacts = rec.contacts;
  if (!forA)
    for (ContactPoint& p : col.contacts) {
      p.normal = -p.normal;
      std::swap(p.thisCollider, p.otherCollider);
    }
  return col;
}

// Tells a's objects first, then b's. On each side the collider's own object comes before its
// body's, and both get the same other collider or Collision.
void SendPair(const PairRecord& rec, PairEvent ev, bool skipDestroying) {
  for (int side = 0; side < 2; ++side) {
    Collider* self = side == 0 ? rec.a : rec.b;
    Collider* other = side == 0 ? rec.b : rec.a;
    GameObject* targets[2];
    Receivers(self, targets);
    if (rec.trigger) {
      for (GameObject* go : targets)
        ForEachComponent(go, skipDestroying, [&](Component* c) {
          if (ev == PairEvent::Enter) c->OnTriggerEnter(other);
          else if (ev == PairEvent::Stay) c->OnTriggerStay(other);
          else c->OnTriggerExit(other);
        });
    } else {
      Collision col = MakeCollision(rec, side == 0);
      for (GameObject* go : targets)
        ForEachComponent(go, skipDestroying, [&](Component* c) {
          if (ev == PairEvent::Enter) c->OnCollisionEnter(col);
          else if (ev == PairEvent::Stay) c->OnCollisionStay(col);
          else c->OnCollisionExit(col);
        });
    }
  }
}

}  // namespace

void PhysicsWorld::Impl::DeliverEvents() {
  // The events are a separate list, so a callback that unregisters a collider does not disturb the
  // loop.
  std::vector<PairEventRecord> events = pairs.EndStep();
  for (PairEventRecord& e : events) {
    // A pair whose collider left the world during an earlier callback had its exit sent then.
    if (e.event != PairEvent::Exit && (e.pair.a->world_ != owner || e.pair.b->world_ != owner)) continue;
    SendPair(e.pair, e.event, false);
  }
}

void PhysicsWorld::Impl::DeliverExits(const std::vector<PairRecord>& ended) {
  // These exits come from a collider leaving the world, so objects already being destroyed are
  // passed over.
  for (const PairRecord& rec : ended) SendPair(rec, PairEvent::Exit, true);
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : settings_(settings), impl_(std::make_unique<Impl>(this)) {
  // Components that were live before the world was installed join now.
  if (Engine* e = Engine::CurrentOrNull()) {
    for (Rigidbody* rb : e->FindObjectsOfType<Rigidbody>())
      if (rb->isActiveAndEnabled()) Register(rb);
    for (Collider* c : e->FindObjectsOfType<Collider>())
      if (c->isActiveAndEnabled()) Register(c);
  }
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const Component* c) {
  if (!c || !c->gameObject() || !c->gameObject()->engine()) return nullptr;
  return c->gameObject()->engine()->GetSystem<PhysicsWorld>();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Debug::LogError("Physics.IgnoreLayerCollision: layers must be 0..31 (got " + std::to_string(a) + ", " +
                    std::to_string(b) + ")");
    return;
  }
  bool before = GetIgnoreLayerCollision(a, b);
  // Stopping here spares the re-adding of every object that layersChanged brings about in Refresh.
  if (before == ignore) return;
  if (ignore) {
    // Both entries change so that the table stays symmetric: ignoring 3 and 8 clears bit 8 of
    // layers[3] and bit 3 of layers[8].
    impl_->layers[a] &= ~(1u << b);
    impl_->layers[b] &= ~(1u << a);
  } else {
    impl_->layers[a] |= 1u << b;
    impl_->layers[b] |= 1u << a;
  }
  impl_->layersChanged = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !(impl_->layers[a] & (1u << b));
}

// A collider is in one world at a time, so joining a second one leaves the first. Each join gives
// a fresh id, so a collider that left and came back is ordered as a newcomer. Its Bullet object is
// made at the next Refresh.
void PhysicsWorld::Register(Collider* c) {
  if (!c || c->world_ == this) return;
  if (c->world_) c->world_->Unregister(c);
  c->world_ = this;
  c->id_ = impl_->nextId++;
  c->proxy_ = nullptr;
  impl_->colliders[c->id_] = c;
  structureDirty_ = true;
}

void PhysicsWorld::Unregister(Collider* c) {
  if (!c || c->world_ != this) return;
  if (BodyProxy* p = c->proxy_) {
    // A body's proxy is destroyed as a whole, so the body is queued to be built again from its
    // other colliders.
    if (p->kind == BodyProxy::Kind::Body && p->rigidbody) impl_->dirtyBodies.insert(p->rigidbody->id_);
    impl_->DestroyProxy(p);
  }
  impl_->colliders.erase(c->id_);
  impl_->reportedProblems.erase(c->id_);
  std::vector<PairRecord> ended = impl_->pairs.TakePairsOf(c->id_);
  c->world_ = nullptr;
  c->proxy_ = nullptr;
  structureDirty_ = true;
  // Comes last, when all links are cut: a callback that unregisters the collider again returns at
  // once, and DeliverEvents sees that it has left.
  impl_->DeliverExits(ended);
}

void PhysicsWorld::Register(Rigidbody* rb) {
  if (!rb || rb->world_ == this) return;
  if (rb->world_) rb->world_->Unregister(rb);
  rb->world_ = this;
  rb->id_ = impl_->nextId++;
  rb->proxy_ = nullptr;
  impl_->rigidbodies[rb->id_] = rb;
  // The first body registered on an object stays the owner FindOwner returns; a second one on the
  // same object takes over only when the first leaves.
  impl_->bodyOfObject.try_emplace(rb->gameObject(), rb);
  // Outdates every stored owner, since colliders at or below this object may now belong to rb.
  impl_->bodiesEpoch++;
  structureDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
  if (!rb || rb->world_ != this) return;
  // This also unlinks the body's colliders, so the next Refresh finds them without a proxy and
  // gives them a new owner or makes them static.
  if (rb->proxy_) impl_->DestroyProxy(rb->proxy_);
  // Triggers riding on this body become static ones at the next refresh.
  std::vector<BodyProxy*> riders;
  for (auto& p : impl_->proxies)
    if (p->kind == BodyProxy::Kind::Trigger && p->rigidbody == rb) riders.push_back(p.get());
  for (BodyProxy* p : riders) impl_->DestroyProxy(p);
  impl_->rigidbodies.erase(rb->id_);
  impl_->dirtyBodies.erase(rb->id_);
  impl_->bodiesEpoch++;
  auto it = impl_->bodyOfObject.find(rb->gameObject());
  if (it != impl_->bodyOfObject.end() && it->second == rb) {
    impl_->bodyOfObject.erase(it);
    // Another body on the same object, if there is one, takes its place as owner.
    for (auto& [id, other] : impl_->rigidbodies)
      if (other->gameObject() == rb->gameObject()) {
        impl_->bodyOfObject[other->gameObject()] = other;
        break;
      }
  }
  rb->world_ = nullptr;
  rb->proxy_ = nullptr;
  structureDirty_ = true;
}

// Empties the cached contact points of the body, so no stored impulse carries over into the next
// substep. The pair records are not touched, so this sends no exit event.
void PhysicsWorld::ForgetContacts(Rigidbody* rb) {
  if (!rb || rb->world_ != this || !rb->proxy_) return;
  const btCollisionObject* body = rb->proxy_->object.get();
  const int n = impl_->dispatcher->getNumManifolds();
  for (int m = 0; m < n; ++m) {
    btPersistentManifold* man = impl_->dispatcher->getManifoldByIndexInternal(m);
    if (man->getBody0() == body || man->getBody1() == body) man->clearManifold();
  }
}

void PhysicsWorld::SyncTransforms() {
  // Proxies have to match the colliders before poses are read into them. Nothing is stepped, so no
  // events follow.
  impl_->Refresh();
  impl_->ReadTransforms(true);
}

void PhysicsWorld::OnFixedStep(float dt) { Simulate(dt); }

void PhysicsWorld::Simulate(float dt) {
  // A call made while a step is in progress is ignored, as is a zero, negative or non-finite dt.
  if (!(dt > 0.0f) || !std::isfinite(dt) || impl_->stepping) return;
  impl_->stepping = true;
  impl_->SyncSolverSettings();
  impl_->Refresh();
  impl_->ReadTransforms(false);
  impl_->ApplyBodySettings(dt);
  const int n = std::clamp(settings_.substeps, 1, 64);
  const float sub = dt / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    impl_->SubstepPoses(i, n);
    impl_->BeforeSubstep(sub);
    // With 0 as the substep limit, Bullet advances by exactly sub, without splitting or
    // interpolating on its own.
    impl_->world->stepSimulation(sub, 0, sub);
    impl_->AfterSubstep(i);
  }
  for (auto& [id, rb] : impl_->rigidbodies) {
    // Forces last for one whole step; BeforeSubstep has used them in every substep by now.
    rb->force_ = rb->acceleration_ = rb->torque_ = rb->angularAcceleration_ = Vector3(0.0f);
  }
  impl_->WriteTransforms();
  impl_->AutoSleep(dt);
  impl_->steps++;
  impl_->stepping = false;
  // Sent when the step is complete and the flag cleared, so callbacks see the final transforms.
  impl_->DeliverEvents();
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  for (auto& p : impl_->proxies) {
    if (p->kind == BodyProxy::Kind::Body) s.bodies++;
    else if (p->kind == BodyProxy::Kind::Static) s.staticColliders++;
    else s.triggers++;
  }
  s.touchingPairs = impl_->pairs.touchingCount();
  s.steps = impl_->steps;
  return s;
}

}  // namespace qf
