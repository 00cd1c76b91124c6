// The inside of PhysicsWorld: the Bullet world and the bookkeeping of colliders, bodies and
// proxies (internal to the physics module; shared by the world's source files).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/physics/body_proxy.h"
#include "platform/physics/mesh_cooking.h"
#include "platform/physics/pair_tracker.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/transform_watch.h"

namespace qf {

class GameObject;
class Transform;

// Broadphase rule: which collision objects may form a pair at all.
struct PairFilter : btOverlapFilterCallback {
  const std::array<uint32_t, 32>* layers = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld* owner);
  ~Impl();

  PhysicsWorld* owner;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  PairFilter filter;
  std::array<uint32_t, 32> layers{};  // bit j of layers[i]: layers i and j collide
  bool layersChanged = false;
  MeshCookCache cookCache;

  uint64_t nextId = 1;
  std::map<uint64_t, Collider*> colliders;     // in join order
  std::map<uint64_t, Rigidbody*> rigidbodies;  // in join order
  std::unordered_map<const GameObject*, Rigidbody*> bodyOfObject;
  uint64_t bodiesEpoch = 0;  // counts changes of bodyOfObject (the owners colliders may find)
  uint64_t refreshPass = 0;  // counts Refresh calls; ReadTransforms always follows one
  TransformWatch watch;      // the transforms the colliders hang from, compared once per Refresh
  // Every collider as the last Refresh that changed nothing found it, while no proxy has been built
  // or destroyed and nothing joined or left since: then each needs only its own fields checked.
  struct SettledCollider {
    Collider* collider;
    ProxyChild* child;
    bool trigger;
  };
  std::vector<SettledCollider> settled;
  bool settledValid = false;
  uint64_t stampCount = 0;   // names the stamps taken (from 1)
  std::vector<std::unique_ptr<BodyProxy>> proxies;  // in build order
  std::set<uint64_t> dirtyBodies;
  std::unordered_set<uint64_t> reportedProblems;
  PairTracker pairs;
  std::vector<BodyProxy*> moving;  // bodies, moved statics and riding triggers: the per-substep set
  bool movingDirty = true;
  long long steps = 0;
  bool stepping = false;

  // Structure.
  Rigidbody* FindOwner(const Collider* c) const;
  void Refresh();
  bool RefreshSettled();
  bool ChildUpToDate(const BodyProxy& p, const Collider& c, Rigidbody* owner) const;
  void BuildBody(Rigidbody* rb, const std::unordered_map<const Collider*, Rigidbody*>& owners);
  void BuildStatic(Collider* c);
  void BuildTrigger(Collider* c, Rigidbody* owner);
  void AttachSingleShape(BodyProxy* p, Collider* c, ProxyChild ch, bool contactRadii);
  void DestroyProxy(BodyProxy* p);
  void AddToWorld(BodyProxy* p);
  void RemoveFromWorld(BodyProxy* p);
  void ReportProblem(const Collider* c, const std::string& problem);

  // Stepping.
  void ReadTransforms(bool teleportOnly);
  // Reads the pose of a static collider or free trigger into p; false when it is unchanged. Only
  // right after Refresh, whose checks of the chains it reuses.
  bool ReadChangedPose(BodyProxy& p, const Transform* t);
  // True when the Refresh just before found the chain of p's collider (a static or free trigger)
  // unchanged since it was taken, and p's pose was last read under that same take: then that read
  // left p's pose equal to the one the chain gives.
  bool PoseAsRead(const BodyProxy& p) const {
    const ProxyChild& ch = p.children[0];
    return ch.checkedPass == refreshPass && p.poseStampId == ch.stampId;
  }
  void ApplyBodySettings(float dt);
  void SubstepPoses(int i, int n);
  void BeforeSubstep(float sub);
  void AfterSubstep(int i);
  void CollectContacts(int substep);
  void WriteTransforms();
  void AutoSleep(float dt);
  void DeliverEvents();
  void DeliverExits(const std::vector<PairRecord>& ended);

  // Helpers.
  const std::vector<BodyProxy*>& Moving();
  btTransform TriggerPose(const BodyProxy& p) const;
  void SyncSolverSettings();
};

// Puts a body to sleep the way Rigidbody::Sleep does.
void SleepBody(btRigidBody* body);
// Pose of `t` relative to the ancestor's object frame (position in the ancestor's rotated,
// unscaled frame), composed from local values so that it does not drift as the body moves.
void RelativePose(const Transform* t, const Transform* ancestor, Vector3& pos, Quaternion& rot);
// World pose (and lossy scale) of a transform in one walk up its parents.
void ReadPose(const Transform* t, Vector3& pos, Quaternion& rot, Vector3* scale);

}  // namespace qf
