// Course loading and the welded world collider.
#include "course/enable_track.h"

#include <algorithm>
#include <chrono>

#include "course/course_assembly.h"
#include "course/mesh_weld.h"
#include "course/track_data.h"
#include "platform/prefs/player_prefs.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace game {

// Turns the saved level number and game type into a course in the scene with one merged collider.
// Awake picks a resource name, gets the course from the resource table or from LoadCourse, passes
// on its Track_Data and then calls createCollision. That last step reads the Track member, so
// Track has to be set first. Failures before that return early and leave Track as it was.
std::string Enable_Track::ResourceName(int level, int gameType) const {
  if (gameType == 1) {
    // With the default range 11 to 16, level 10 gives "" and level 11 gives
    // "Track_Multiplayer_11"; Awake takes "" as the sign to load nothing.
    if (level > MultiplayerMaxLevels || level < MultiplayerMinLevels) return "";
    return "Track_Multiplayer_" + std::to_string(level);
  }
  return "Track_" + std::to_string(level);
}

void Enable_Track::Awake() {
  Selected_Track = qf::PlayerPrefs::GetInt("Selected_Level", 1);
  int gameType = qf::PlayerPrefs::GetInt("GameType", 0);
  std::string name = ResourceName(Selected_Track, gameType);
  if (name.empty()) {
    if (WhenPlayerDisconnectedWhileLoading) WhenPlayerDisconnectedWhileLoading();
    return;
  }
  qf::GameObject* course = nullptr;
  // A resource registered under this name takes precedence; LoadCourse is tried only when there is
  // none.
  if (qf::Resources::Has(name)) {
    course = qf::Instantiate(qf::Resources::Load(name));
    if (!course) LoadError = name + ": the course could not be built (see the log)";
  } else {
    course = LoadCourse(name, &LoadError);
    if (!course) qf::Debug::LogError(LoadError);
  }
  if (!course) return;
  Track_Data* td = course->GetComponent<Track_Data>();
  if (!td) {
    LoadError = name + ": field 'Track_Data': missing on the course root";
    qf::Debug::LogError(LoadError);
    // The course was already created at this point, so it has to be removed again or it would stay
    // in the scene without its details.
    qf::Destroy(course);
    return;
  }
  Track = course;
  LD = td->LD;
  if (OnLevelDetails) OnLevelDetails(LD);
  if (SA) SA->spline = td->S;
  if (PhysicsFix) createCollision();
}

qf::Vector3 Enable_Track::Round(const qf::Vector3& v, int decimalPlaces) { return RoundVector(v, decimalPlaces); }

void Enable_Track::AutoWeld2(qf::MeshData& mesh) {
  WeldResult r = WeldMesh(mesh, 2);
  qf::Debug::Log("new size = " + std::to_string(r.newVertices) + " -- old size = " + std::to_string(r.oldVertices));
}

void Enable_Track::createCollision() {
  qf::GameObject* course = Track.get();
  if (!course) return;
  std::vector<qf::MeshCollider*> all = course->GetComponentsInChildren<qf::MeshCollider>(false);
  qf::Debug::Log("COLS " + std::to_string(all.size()));
  std::vector<qf::MeshCollider*> kept;
  for (qf::MeshCollider* c : all) {
    qf::GameObject* go = c->gameObject();
    // The trailing null test matters when the list holds an empty entry: without it, that entry
    // would match colliders that have no material and drop them from the merge.
    bool ignored = std::find(ignoreMaterials.begin(), ignoreMaterials.end(), c->sharedMaterial) != ignoreMaterials.end() &&
                   c->sharedMaterial;
    if (c->attachedRigidbody() || !go->activeInHierarchy() || c->isTrigger || ignored || go->name() == "pole" ||
        !c->sharedMesh)
      continue;
    kept.push_back(c);
  }
  qf::Debug::Log("COLS REM " + std::to_string(kept.size()));

  qf::GameObject* world = qf::GameObject::Create("WorldColllider");
  world->SetLayer(kWorldColliderLayer);
  auto merged = std::make_shared<qf::MeshData>();
  merged->name = "WorldColllider";
  size_t total = 0;
  for (qf::MeshCollider* c : kept) total += c->sharedMesh->positions.size();
  merged->positions.reserve(total);
  for (qf::MeshCollider* c : kept) {
    // The matrix takes the vertices from the piece's local space to world space, which fits
    // because the new object is left at its initial transform.
    AppendPositions(*merged, *c->sharedMesh, c->transform()->localToWorldMatrix());
    c->gameObject()->SetLayer(kCourseColliderLayer);
  }
  auto t0 = std::chrono::steady_clock::now();
  AutoWeld2(*merged);
  // Nanoseconds divided by 100, so the log counts 100 ns ticks: 1 ms shows as 10000.
  auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count() / 100;
  qf::Debug::Log("Function time = " + std::to_string(ticks));
  auto* collider = world->AddComponent<qf::MeshCollider>();
  collider->sharedMaterial = physicMaterial;
  collider->cookingOptions = qf::MeshCollider::kCleanMesh | qf::MeshCollider::kWeldColocatedVertices;
  collider->sharedMesh = merged;
  WorldCollider = world;
  // The piece colliders stay enabled on their own layer; without this call a ball would touch both
  // them and the merged copy of the same surface.
  if (auto* physics = qf::PhysicsWorld::Of(this)) physics->IgnoreLayerCollision(kBallLayer, kCourseColliderLayer, true);
}

}  // namespace game
